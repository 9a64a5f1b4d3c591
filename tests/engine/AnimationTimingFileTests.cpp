// The timing that play reads from the frame tables must be exactly what decoding the pictures gives:
// for every animation of the media tree, for small folders that show each rule of the reading, and
// a table that no longer fits its pictures must be refused, never played.
#include "EngineTestSupport.hpp"

#include "engine/Animation.hpp"
#include "engine/AnimationTimingFile.hpp"
#include "engine/FrameTable.hpp"
#include "engine/MediaRoot.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

using testsupport::TempFolder;
using testsupport::WriteFile;
using testsupport::WritePng;

namespace
{

/// What play knows of a decoded animation.
const vorn::AnimationTiming& DecodedTiming(const vorn::Animation& animation)
{
    return animation.GetTiming();
}

/// Field by field first, so that a failure says where the two differ.
void ExpectSameTiming(const vorn::AnimationTiming& decoded, const vorn::AnimationTiming& read)
{
    EXPECT_EQ(read.GetName(), decoded.GetName());
    EXPECT_EQ(read.IsLoaded(), decoded.IsLoaded());
    EXPECT_EQ(read.GetFrameCount(), decoded.GetFrameCount());
    EXPECT_EQ(read.GetLoopCount(), decoded.GetLoopCount());
    // Asserted, not just expected, because the loop below dereferences frames of both sides up to
    // this count.
    ASSERT_EQ(read.GetLoadedFrameCount(), decoded.GetLoadedFrameCount());
    for (int i = 0; i < decoded.GetLoadedFrameCount(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        const vorn::FrameTiming& x = *decoded.GetFrame(i);
        const vorn::FrameTiming& y = *read.GetFrame(i);
        EXPECT_EQ(y.displayTime, x.displayTime);
        EXPECT_EQ(y.width, x.width);
        EXPECT_EQ(y.height, x.height);
        EXPECT_EQ(y.opaque.GetWidth(), x.opaque.GetWidth());
        EXPECT_EQ(y.opaque.GetHeight(), x.opaque.GetHeight());
        // Comparing inside EXPECT_TRUE keeps a failure from printing the words of both masks.
        EXPECT_TRUE(y.opaque.GetBits() == x.opaque.GetBits());
    }
    // Also holds SameTiming to the same answer: if the fields above agree, it must say so too.
    EXPECT_TRUE(vorn::SameTiming(decoded, read));
}

// ---- every animation of the media tree ----------------------------------------------------------

/// The media tree's animation folders (those holding an infoAnim), relative to the tree, sorted.
std::vector<std::string> MediaAnimationFolders()
{
    std::vector<std::string> folders;
    // With an error code passed in, a missing or unreadable tree ends the walk instead of throwing
    // while the test list is being built.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(GREATGULP_MEDIA_DIR, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && it->path().filename() == "infoAnim")
            folders.push_back(
                std::filesystem::relative(it->path().parent_path(), GREATGULP_MEDIA_DIR).generic_string());
    // Directory iteration has no fixed order, so sorting keeps the order of the tests the same
    // from run to run.
    std::sort(folders.begin(), folders.end());
    return folders;
}

/// The media root set for a test's length, as the game sets it.
class MediaRootScope
{
public:
    explicit MediaRootScope(const std::string& root) { vorn::MediaRoot::Set(root); }
    // Sets a fixed value and not the root that was there before, so scopes must not be nested.
    ~MediaRootScope() { vorn::MediaRoot::Set(""); }
    // A copy's destructor would reset the root while the first scope is still in use.
    MediaRootScope(const MediaRootScope&) = delete;
    MediaRootScope& operator=(const MediaRootScope&) = delete;
};

// The parameter is a folder path relative to the media tree, which the test puts behind
// MediaRoot::NamePrefix.
class MediaTreeTimingTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(MediaTreeTimingTest, TheTableGivesWhatDecodingGives)
{
    // Must come before both readings and outlive them, since the folder name below is relative to
    // the media root.
    const MediaRootScope root(GREATGULP_MEDIA_DIR);
    const std::string folder = std::string(vorn::MediaRoot::NamePrefix) + GetParam();
    const vorn::Animation decoded(folder);
    // These three checks keep the comparison from passing on nothing: two timings without frames
    // would be equal, and a picture that fails to load would shorten both sides alike.
    ASSERT_TRUE(decoded.IsLoaded());
    ASSERT_GT(decoded.GetLoadedFrameCount(), 0);
    ASSERT_EQ(decoded.GetLoadedFrameCount(), decoded.GetFrameCount()) << "a picture of the tree failed to load";

    std::string error;
    const vorn::AnimationTiming read = vorn::ReadAnimationTiming(folder, error);
    EXPECT_EQ(error, "");
    ExpectSameTiming(DecodedTiming(decoded), read);
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info)
{
    // gtest accepts only letters, digits and underscores here, so "gui/ingame" becomes
    // "gui_ingame". Names must also be unique: two folders that differ only in such characters
    // would clash.
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// An empty tree instantiates nothing, which gtest reports as a failure.
INSTANTIATE_TEST_SUITE_P(MediaTree, MediaTreeTimingTest, ::testing::ValuesIn(MediaAnimationFolders()), TestName);

// ---- small folders ------------------------------------------------------------------------------

/// A folder "anim" with a.png (3x2 magenta, white at 0,0, one half-transparent pixel), b.png (5x7
/// green) and c.png (70x3, a diagonal of opaque pixels across a row's first word boundary).
class TimingFolderTest : public ::testing::Test
{
protected:
    TimingFolderTest()
    {
        // The three kinds of pixel matter later: white stays drawn, magenta goes when the line
        // names it, and alpha 127 counts as not drawn whatever the line says.
        sf::Image a;
        a.create(3, 2, sf::Color::Magenta);
        a.setPixel(0, 0, sf::Color::White);
        a.setPixel(2, 0, sf::Color(10, 20, 30, 127));
        std::filesystem::create_directories(folder);
        a.saveToFile(folder + "/a.png");
        WritePng(folder + "/b.png", 5, 7, sf::Color::Green);
        sf::Image c;
        // 70 pixels are more than the 64 bits of one mask word, so a row needs a second word.
        c.create(70, 3, sf::Color::Transparent);
        for (unsigned int x = 0; x < 70; x += 3)
            c.setPixel(x, x % 3, sf::Color(200, 100, 0, 128));
        c.saveToFile(folder + "/c.png");
    }

    /// Writes the table as the game would decode the pictures: each with the colour of its lines.
    void WriteTable(const std::vector<std::pair<std::string, vorn::TransparentColour>>& pictures)
    {
        vorn::FrameTable table;
        for (const auto& [name, colour] : pictures)
        {
            // Loaded anew for each entry because createMaskFromColor changes the image; a.png
            // listed with and without magenta must give two different masks.
            sf::Image image;
            // Throwing ends the whole test, whereas an ASSERT in this helper would only return to
            // the caller.
            if (!image.loadFromFile(folder + "/" + name))
                throw std::runtime_error("cannot read " + name);
            // Sets the alpha of pixels with exactly this colour to 0, so that the mask built next
            // leaves them out.
            if (colour.present)
                image.createMaskFromColor(sf::Color(colour.red, colour.green, colour.blue), 0);
            ASSERT_TRUE(table.Add(
                {name, colour, vorn::OpacityMask(image.getSize().x, image.getSize().y, image.getPixelsPtr())}));
        }
        WriteBytes(table.Encode());
    }

    void WriteBytes(const std::vector<std::uint8_t>& bytes)
    {
        // Building the string from a range keeps zero bytes, which a table is full of.
        WriteFile(TablePath(), std::string(bytes.begin(), bytes.end()));
    }

    std::vector<std::uint8_t> TableBytes() const
    {
        // Binary mode, because a text stream may translate line ends on some platforms and the
        // tests index these bytes by position.
        std::ifstream in(TablePath(), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string TablePath() const { return folder + "/infoFrames"; }

    /// Reads the folder both ways; the table's reading must not fail.
    void ExpectSameAsDecoded(const std::string& info)
    {
        // The info file stays in the folder afterwards, so a test can read the same folder again
        // to look at single frames.
        WriteFile(folder + "/infoAnim", info);
        std::string error;
        const vorn::AnimationTiming read = vorn::ReadAnimationTiming(folder, error);
        EXPECT_EQ(error, "") << info;
        // The temporary Animation lives until the end of this statement, which is as long as the
        // reference into it is used.
        ExpectSameTiming(DecodedTiming(vorn::Animation(folder)), read);
    }

    /// Reads the folder from the table, which must fail with one line naming the file.
    std::string ExpectRefused(const std::string& info, const std::string& file)
    {
        WriteFile(folder + "/infoAnim", info);
        std::string error;
        const vorn::AnimationTiming read = vorn::ReadAnimationTiming(folder, error);
        // The file named tells which side is blamed: the picture when it does not fit, infoFrames
        // when the table is missing, damaged or lacks the entry.
        EXPECT_NE(error.find(folder + "/" + file), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // A refusal must leave no half-read animation: not loaded, and no frames from before the
        // error.
        EXPECT_FALSE(read.IsLoaded());
        EXPECT_EQ(read.GetLoadedFrameCount(), 0);
        return error;
    }

    TempFolder temp;
    // Declared after temp because its initializer uses it; members are initialized in this order,
    // before the constructor body writes the pictures.
    const std::string folder = temp.Child("anim");
    const vorn::TransparentColour none{};
    const vorn::TransparentColour magenta = vorn::TransparentColour::FromLine(255, 0, 255);
};

TEST_F(TimingFolderTest, ColoursCarriedLinesAndSharedPicturesReadAsDecoded)
{
    // a.png twice with magenta taken out, once without: two entries for one picture.
    WriteTable({{"a.png", magenta}, {"a.png", none}, {"b.png", none}, {"c.png", none}});
    // A line with only a name keeps the numbers of the line before it, so the second a.png is
    // magenta-less too and lasts 80 ms. The -1 on the c.png line means no colour, which is the
    // only entry the table has for c.png.
    ExpectSameAsDecoded("# a comment\nFILES: 5\nLOOPS: 2\n"
                        "a.png 255 0 255 80\n"
                        "\n"
                        "a.png\n"
                        "c.png -1 256 511 5\n"
                        "a.png -1 0 0 40\n"
                        "b.png\n");
    // The modulo of the colour components is the decoder's too.
    ExpectSameAsDecoded("FILES: 1\nLOOPS: -1\na.png 511 256 511 10\n");
    // The first frame's mask really is magenta-less: only the white pixel is drawn.
    std::string error;
    // Reads the info written just above: 511 and 256 modulo 256 are 255 and 0, so its line names
    // magenta. Pixel 1,0 was magenta and pixel 2,0 has alpha 127.
    const vorn::AnimationTiming read = vorn::ReadAnimationTiming(folder, error);
    ASSERT_EQ(read.GetLoadedFrameCount(), 1);
    EXPECT_TRUE(read.GetFrame(0)->opaque.IsOpaque(0, 0));
    EXPECT_FALSE(read.GetFrame(0)->opaque.IsOpaque(1, 0));
    EXPECT_FALSE(read.GetFrame(0)->opaque.IsOpaque(2, 0));
}

TEST_F(TimingFolderTest, HeadersAndOddFilesReadAsDecoded)
{
    // Only b.png without a colour is in the table, so a reading that asked for b.png with a colour
    // would be refused and fail the case.
    WriteTable({{"b.png", none}});
    // 37 is odd, so i * 37 runs through all 256 byte values before it repeats; the text contains
    // zero bytes and line ends at odd places.
    std::string garbage;
    for (int i = 0; i < 2000; ++i)
        garbage.push_back(static_cast<char>((i * 37) & 0xff));
    // Over 400 characters with a picture line's ending. Whatever decoding makes of so long a line,
    // the table's reading must make the same.
    const std::string longComment = "#" + std::string(400, 'b') + ".png 0 0 0 5";
    for (const std::string& info :
         {std::string(""), std::string("# only comments\n\n"), std::string("FILES: 2\nb.png -1 0 0 10\nb.png\nb.png\n"),
          std::string("LOOPS: 3\nLOOPS: 4\nb.png\n"), std::string("FILES: 5\nLOOPS: 1\nb.png\nb.png\n"),
          std::string("FILES: 2147483647\nLOOPS: 1\nb.png\n"), std::string("FILES: -5\nLOOPS: 1\nb.png\n"),
          std::string("FILES: 1\nLOOPS: 0\nb.png\nb.png\n"),
          "FILES: 2\nLOOPS: -1\n" + longComment + "\nb.png 0 0 -1 7\n",
          std::string("FILES: 3\r\nLOOPS: 1\r\nb.png -1 -1 -1 9\r\n"), std::string("FILES: 2\nLOOPS: 1\n   \nb.png\n"),
          "FILES: 4\nLOOPS: 1\n" + garbage})
    {
        SCOPED_TRACE(info.substr(0, 60));
        ExpectSameAsDecoded(info);
    }
}

TEST_F(TimingFolderTest, AMissingPictureEndsTheReadingAsDecoding)
{
    WriteTable({{"b.png", none}});
    ExpectSameAsDecoded("FILES: 3\nLOOPS: -1\nb.png -1 -1 -1 30\nmissing.png\nb.png\n");
    std::string error;
    const vorn::AnimationTiming read = vorn::ReadAnimationTiming(folder, error);
    // The missing picture still counts as a frame, with the carried time of 30 ms, no width and an
    // empty mask. The b.png after it is not read, so there are two frames and not three.
    ASSERT_EQ(read.GetLoadedFrameCount(), 2);
    EXPECT_EQ(read.GetFrameTime(1), 30);
    EXPECT_EQ(read.GetFrameWidth(1), 0);
    EXPECT_EQ(read.GetFrame(1)->opaque.GetBits().size(), 0u);
}

TEST_F(TimingFolderTest, WithoutPicturesNoTableIsNeeded)
{
    // No table is written in this test. The first picture is missing, which ends the reading
    // before b.png, so no entry is ever looked up.
    ExpectSameAsDecoded("FILES: 2\nLOOPS: 1\nmissing.png 0 0 0 5\nb.png\n");
    ExpectSameAsDecoded("FILES: 0\nLOOPS: 1\n");
}

TEST_F(TimingFolderTest, AFolderWithoutInfoAnimIsNotLoaded)
{
    // Starts with text in it to show that the reader clears the string; a folder without infoAnim
    // is not loaded but is no error.
    std::string error = "left from before";
    const vorn::AnimationTiming read = vorn::ReadAnimationTiming(temp.Child("nothing"), error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(read.IsLoaded());
    EXPECT_EQ(read.GetName(), "nothing");
}

TEST_F(TimingFolderTest, APictureOfAnotherSizeThanItsTableIsRefused)
{
    WriteTable({{"a.png", none}, {"b.png", none}});
    // Replaces the picture after the table was written from the 5x7 one. The message must give
    // both sizes, so the reader has to look at the picture file and not at the table alone.
    WritePng(folder + "/b.png", 6, 7, sf::Color::Green);
    const std::string error = ExpectRefused("FILES: 2\nLOOPS: 1\na.png -1 -1 -1 10\nb.png\n", "b.png");
    EXPECT_NE(error.find("6x7"), std::string::npos) << error;
    EXPECT_NE(error.find("5x7"), std::string::npos) << error;
}

TEST_F(TimingFolderTest, ATableWithoutThePictureOrItsColourIsRefused)
{
    // b.png exists in the folder but has no entry, so the table is at fault and not the picture.
    WriteTable({{"a.png", none}});
    ExpectRefused("FILES: 2\nLOOPS: 1\na.png -1 -1 -1 10\nb.png\n", "infoFrames");
    // The line now makes magenta transparent: the table's mask is another one.
    ExpectRefused("FILES: 1\nLOOPS: 1\na.png 255 0 255 10\n", "infoFrames");
}

TEST_F(TimingFolderTest, AMissingTableIsRefused)
{
    // The fixture writes pictures but no table. Since b.png exists, its frame needs one, unlike
    // the missing picture in WithoutPicturesNoTableIsNeeded.
    ExpectRefused("FILES: 1\nLOOPS: 1\nb.png -1 -1 -1 10\n", "infoFrames");
}

TEST_F(TimingFolderTest, APictureThatIsNotAPngIsRefused)
{
    WriteTable({{"b.png", none}});
    sf::Image bmp;
    bmp.create(5, 7, sf::Color::Green);
    // SFML picks the format from the extension, so the image is saved as .bmp and then renamed
    // over b.png. Its size still matches the table, which leaves the format as the only reason to
    // refuse it.
    bmp.saveToFile(folder + "/b.bmp");
    std::filesystem::rename(folder + "/b.bmp", folder + "/b.png");
    ExpectRefused("FILES: 1\nLOOPS: 1\nb.png -1 -1 -1 10\n", "b.png");
}

TEST_F(TimingFolderTest, DamagedTablesAreRefused)
{
    WriteTable({{"a.png", none}, {"c.png", none}});
    const std::vector<std::uint8_t> good = TableBytes();
    const std::string info = "FILES: 1\nLOOPS: 1\nc.png -1 -1 -1 10\n";
    // Shows that the undamaged table is accepted with this info, so the refusals below come from
    // the damage.
    ExpectSameAsDecoded(info);

    std::vector<std::vector<std::uint8_t>> damaged;
    // Cuts at nothing, inside the magic, right after the 8-byte header, one byte short of header
    // plus checksum (8 + 8), in the middle and just before the last byte.
    for (std::size_t length :
         {std::size_t{0}, std::size_t{3}, std::size_t{8}, std::size_t{15}, good.size() / 2, good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    // Flips one bit in the magic, in the version's high byte, in the middle of the data and in the
    // last byte, which belongs to the checksum.
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, good.size() / 2, good.size() - 1})
    {
        damaged.push_back(good);
        damaged.back()[at] ^= 0x10;
    }
    // A byte too many must be refused as well, even though the table in front of it is whole.
    damaged.push_back(good);
    damaged.back().push_back(0);
    std::vector<std::uint8_t> garbage(300);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 73 + 11);
    damaged.push_back(garbage);
    for (const std::vector<std::uint8_t>& bytes : damaged)
    {
        SCOPED_TRACE("table of " + std::to_string(bytes.size()) + " bytes");
        WriteBytes(bytes);
        ExpectRefused(info, "infoFrames");
    }
}

// ---- the table's layout -------------------------------------------------------------------------

/// A mask of this size with a pattern that tells each bit from its neighbours.
vorn::OpacityMask PatternMask(unsigned int width, unsigned int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4u, 0u);
    // Only alpha is set, as that alone decides what is drawn. The values stay around the limit:
    // pixels 0 to 3 get 255, 128, 127 and 128.
    for (std::size_t i = 0; i < rgba.size() / 4u; ++i)
        rgba[i * 4u + 3u] = static_cast<std::uint8_t>((i * 7u + i / 3u) % 5u == 0u ? 255u : 127u + (i % 2u));
    return vorn::OpacityMask(width, height, rgba.data());
}

/// The bytes with their checksum made right again, so that the checks behind it are reached.
std::vector<std::uint8_t> Resealed(std::vector<std::uint8_t> bytes)
{
    // The checksum is the last 8 bytes, lowest byte first, and covers everything before them. The
    // input must have at least 8 bytes, or the size would wrap around.
    const std::uint64_t sum = vorn::FrameTable::Checksum(bytes.data(), bytes.size() - 8u);
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8u + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
    return bytes;
}

TEST(FrameTable, MasksOfEveryWidthComeBackBitForBit)
{
    vorn::FrameTable table;
    // Widths on both sides of a byte (7, 8, 9) and of a 64-bit word (63, 64, 65), and 130, which
    // needs a third word.
    const unsigned int widths[] = {1, 7, 8, 9, 63, 64, 65, 130};
    for (unsigned int width : widths)
        ASSERT_TRUE(table.Add(
            {"w" + std::to_string(width) + ".png", vorn::TransparentColour::FromLine(1, 2, 3), PatternMask(width, 3)}));
    // An entry is known by its name and colour together, so this is no duplicate of the first
    // w1.png.
    ASSERT_TRUE(table.Add({"w1.png", {}, PatternMask(1, 1)})); // the same name without colour
    const std::vector<std::uint8_t> bytes = table.Encode();

    vorn::FrameTable read;
    std::string error;
    ASSERT_TRUE(vorn::FrameTable::Decode(bytes.data(), bytes.size(), read, error)) << error;
    // The entries must also come back in the order they were added, since they are compared by
    // index.
    ASSERT_EQ(read.GetEntries().size(), table.GetEntries().size());
    for (std::size_t i = 0; i < table.GetEntries().size(); ++i)
    {
        const vorn::FrameTable::Entry& x = table.GetEntries()[i];
        const vorn::FrameTable::Entry& y = read.GetEntries()[i];
        EXPECT_EQ(y.fileName, x.fileName);
        EXPECT_TRUE(y.colour == x.colour);
        EXPECT_EQ(y.opaque.GetWidth(), x.opaque.GetWidth());
        EXPECT_EQ(y.opaque.GetHeight(), x.opaque.GetHeight());
        EXPECT_TRUE(y.opaque.GetBits() == x.opaque.GetBits()) << x.fileName;
    }
}

TEST(FrameTable, RefusesEntriesItCannotWrite)
{
    vorn::FrameTable table;
    EXPECT_FALSE(table.Add({"", {}, PatternMask(2, 2)}));
    // The name's length is stored in one byte, so 255 characters is the most that fits.
    EXPECT_FALSE(table.Add({std::string(256, 'n'), {}, PatternMask(2, 2)}));
    EXPECT_FALSE(table.Add({"empty.png", {}, vorn::OpacityMask()}));
    // 100x2 is 200 pixels, but three 64-bit words hold only 192 bits.
    EXPECT_FALSE(table.Add({"short.png", {}, vorn::OpacityMask(100, 2, std::vector<std::uint64_t>(3))}));
    EXPECT_TRUE(table.Add({"a.png", {}, PatternMask(2, 2)}));
    // A different mask does not help: name and colour are already taken by the entry above.
    EXPECT_FALSE(table.Add({"a.png", {}, PatternMask(3, 3)}));
    EXPECT_EQ(table.GetEntries().size(), 1u);
}

/// 10x2: row 0 drawn from x 2 to 4 (runs 2 3 5), row 1 undrawn (run 10).
vorn::OpacityMask SampleMask()
{
    std::vector<std::uint8_t> rgba(10u * 2u * 4u, 0u);
    for (std::size_t x = 2; x <= 4; ++x)
        rgba[x * 4u + 3u] = 255u;
    return vorn::OpacityMask(10, 2, rgba.data());
}

TEST(FrameTable, RowsAreWrittenAsRuns)
{
    vorn::FrameTable table;
    ASSERT_TRUE(table.Add({"ab", {}, SampleMask()}));
    const std::vector<std::uint8_t> bytes = table.Encode();
    // The expected bytes up to the checksum: 8 of header, then name length, name, 4 for the
    // colour, 4 each for width and height with the low byte first, and the runs 2 3 5 and 10.
    const std::vector<std::uint8_t> start = {'V', 'F', 'R', 'M', 1, 0, 1, 0, 2, 'a', 'b', 0, 0, 0,
                                             0,   10,  0,   0,   0, 2, 0, 0, 0, 2,   3,   5, 10};
    ASSERT_EQ(bytes.size(), start.size() + 8u);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));

    // A row that starts drawn starts with an empty run; a long run takes two bytes.
    vorn::FrameTable wide;
    std::vector<std::uint8_t> rgba(200u * 4u, 255u);
    ASSERT_TRUE(wide.Add({"w", {}, vorn::OpacityMask(200, 1, rgba.data())}));
    const std::vector<std::uint8_t> wideBytes = wide.Encode();
    const std::vector<std::uint8_t> row = {0, 0xC8, 0x01}; // 200 = 0x48 + 1 * 128
    // Steps back over the 8 checksum bytes and then the three bytes of the row. In 0xC8 the high
    // bit says that another byte follows.
    EXPECT_TRUE(std::equal(row.begin(), row.end(), wideBytes.end() - 8 - 3));
}

// One byte to overwrite in an encoded table and the words the resulting error must contain.
struct LayoutCase
{
    const char* what;
    std::size_t at; // in the table of SampleMask above
    std::uint8_t value;
    const char* reason;
};

class FrameTableLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(FrameTableLayoutTest, ADamagedFieldIsNamed)
{
    // Magic 0-3, version 4-5, count 6-7, name length 8, name 9-10, colour 11-14, width 15-18,
    // height 19-22, runs 23-26 (2 3 5, 10), checksum 27-34.
    vorn::FrameTable table;
    ASSERT_TRUE(table.Add({"ab", {}, SampleMask()}));
    std::vector<std::uint8_t> bytes = table.Encode();
    // The positions in the cases hold only for this exact layout, 27 bytes and the checksum, so
    // the test stops here if it changes.
    ASSERT_EQ(bytes.size(), 35u);
    bytes[GetParam().at] = GetParam().value;
    // Without a matching checksum the damage could be reported as that, and the check for the
    // single field would not be reached.
    bytes = Resealed(bytes);

    vorn::FrameTable read;
    std::string error;
    EXPECT_FALSE(vorn::FrameTable::Decode(bytes.data(), bytes.size(), read, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // The output table must not keep entries from a decoding that failed.
    EXPECT_TRUE(read.GetEntries().empty());
}

// Some values worked out: 0x40 in the width's top byte gives over 2^30 pixels a row, beyond the
// 2^26 limit. Height 3 asks for a row 2 that has no runs, and height 1 leaves the run of row 1
// over. A 1 in the height's second byte makes 258 rows. Runs 2 3 6 add up to 11 of 10 pixels, and
// 0x8A announces a further byte that never comes.
INSTANTIATE_TEST_SUITE_P(
    Fields, FrameTableLayoutTest,
    ::testing::Values(LayoutCase{"magic", 0, 'W', "not a frame table"}, LayoutCase{"version", 4, 2, "version 2"},
                      LayoutCase{"count", 6, 2, "no file name"}, LayoutCase{"name length", 8, 0, "no file name"},
                      LayoutCase{"name length", 8, 200, "no file name"},
                      LayoutCase{"colour flag", 11, 2, "no valid transparent colour"},
                      LayoutCase{"colour without flag", 12, 9, "says it has none"},
                      LayoutCase{"width", 15, 0, "no valid size"}, LayoutCase{"width", 18, 0x80, "no valid size"},
                      LayoutCase{"pixels", 18, 0x40, "more pixels than a table holds"},
                      LayoutCase{"height", 19, 3, "cut short in row 2"}, LayoutCase{"height", 19, 1, "bytes after"},
                      LayoutCase{"height", 20, 1, "more rows than the table has bytes"},
                      LayoutCase{"empty run", 24, 0, "empty run in row 0"},
                      LayoutCase{"runs beyond the width", 25, 6, "beyond its width in row 0"},
                      LayoutCase{"runs short of the width", 26, 9, "cut short in row 1"},
                      LayoutCase{"unended number", 26, 0x8A, "cut short in row 1"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info)
    {
        // Several cases share the same text, so the index makes the names unique; spaces are not
        // allowed in them.
        std::string name = info.param.what + std::to_string(info.index);
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(FrameTable, AnEntryTwiceIsRefused)
{
    vorn::FrameTable table;
    ASSERT_TRUE(table.Add({"ab", {}, SampleMask()}));
    // Add refuses a duplicate, so the table is made with two names and the second is changed in
    // the bytes.
    ASSERT_TRUE(table.Add({"ac", {}, SampleMask()}));
    std::vector<std::uint8_t> bytes = table.Encode();
    // The first entry takes 1 + 2 + 4 + 4 + 4 + 4 = 19 bytes, so the second name starts at 28 and
    // its 'c' is at 29.
    const std::size_t secondName = 8 + 19 + 1; // after the header, the first entry, the name's length
    bytes[secondName + 1] = 'b';               // "ac" becomes "ab"
    bytes = Resealed(bytes);
    vorn::FrameTable read;
    std::string error;
    EXPECT_FALSE(vorn::FrameTable::Decode(bytes.data(), bytes.size(), read, error));
    EXPECT_NE(error.find("twice"), std::string::npos) << error;
}

TEST(FrameTable, HoldsAtMostMaxPixels)
{
    vorn::FrameTable table;
    // 8192 x 8192 is 67108864 pixels, exactly the limit, and the mask takes 1048576 words. The
    // limit counts the whole table, so a second entry of a single pixel is already too much.
    const unsigned int side = 1u << 13; // 2^26 pixels
    ASSERT_TRUE(table.Add({"big", {}, vorn::OpacityMask(side, side, std::vector<std::uint64_t>(side * side / 64u))}));
    EXPECT_FALSE(table.Add({"one more", {}, vorn::OpacityMask(1, 1, std::vector<std::uint64_t>(1))}));
}

TEST(AnimationTimingName, IsTheAnimationsName)
{
    // Slashes, backslashes, both mixed, no separator and a trailing one. The two functions are
    // compared with each other, so they must be changed together.
    for (const char* folder : {"../media/Sprite/gui/ingame/AnimDebutPartie", "..\\media\\Sprite\\AnimDebutPartie",
                               "../media/mixed\\guerrier_bleucoursedroite", "plain", "trailing/"})
        EXPECT_EQ(vorn::AnimationNameFromFolder(folder), vorn::Animation::NameFromFolder(folder)) << folder;
}

} // namespace
