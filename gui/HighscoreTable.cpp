#include "gui/HighscoreTable.hpp"

#include "engine/DataManager.hpp"
#include "engine/FilePath.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Text.hpp"
#include "gui/TextFit.hpp"
#include "gui/DrawnText.hpp"
#include "net/protocol/PlayLevels.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{

#ifdef _WIN32
// Windows: the same calls on bytes (no line-end translation), and _commit for fsync.
constexpr int ReadFlags = O_RDONLY | O_BINARY;
constexpr int WriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
int SyncToDisk(int fd)
{
    return ::_commit(fd);
}
/// _wopen: the name in UTF-8 widened, as the narrow open would read it in the ANSI code page.
int OpenFile(const std::string& fileName, int flags, int mode = 0)
{
    return ::_wopen(vorn::FilePath::FromUtf8(fileName).c_str(), flags, mode);
}
#else
// O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
constexpr int WriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
int SyncToDisk(int fd)
{
    return ::fsync(fd);
}
int OpenFile(const std::string& fileName, int flags, int mode = 0)
{
    return ::open(fileName.c_str(), flags, mode);
}
#endif

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Whitespace and control bytes would split or garble a record of the file.
bool IsUnsafeNameByte(unsigned char c)
{
    return IsSpace(c) || c < 32 || c == 127;
}

/// The next whitespace-delimited word at or after pos; false when only whitespace is left.
bool NextWord(const std::string& bytes, std::size_t& pos, std::string_view& word)
{
    while (pos < bytes.size() && IsSpace(static_cast<unsigned char>(bytes[pos])))
        ++pos;
    if (pos == bytes.size())
        return false;
    const std::size_t start = pos;
    while (pos < bytes.size() && !IsSpace(static_cast<unsigned char>(bytes[pos])))
        ++pos;
    word = std::string_view(bytes).substr(start, pos - start);
    return true;
}

/// A decimal integer with an optional sign that fits 32 bits, and nothing else.
bool ParseScore(std::string_view word, int& score)
{
    std::size_t i = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+'))
        ++i;
    if (i == word.size())
        return false;
    long long value = 0;
    for (; i < word.size(); ++i)
    {
        if (word[i] < '0' || word[i] > '9')
            return false;
        value = value * 10 + (word[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return false;
    score = static_cast<int>(value);
    return true;
}

bool ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    const int fd = OpenFile(fileName, ReadFlags);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[4096];
    while (ok)
    {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            ok = false;
    }
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool IsGameLevel(int level)
{
    return wire::IsPlayLevel(level);
}
// The levels record writes each level as one digit.
static_assert(wire::kLastLevel <= 9 && HighscoreTable::UnknownLevel < wire::kFirstLevel, "a digit a level");

std::string FileBytes(const HighscoreTable::Entries& entries, const std::vector<int>& levels)
{
    std::string bytes;
    for (const auto& [score, name] : entries)
    {
        bytes += '\n';
        bytes += name;
        bytes += ' ';
        bytes += std::to_string(score);
    }
    // The levels go last, in a record that readers of the older format skip; a table that knows
    // none of them is written as those readers wrote it.
    if (std::none_of(levels.begin(), levels.end(), IsGameLevel))
        return bytes;
    bytes += '\n';
    bytes += HighscoreTable::LevelsRecordName;
    bytes += " L";
    for (const int level : levels)
        bytes += static_cast<char>('0' + (IsGameLevel(level) ? level : HighscoreTable::UnknownLevel));
    return bytes;
}

/// The levels of the levels record's word ("L" and a digit per entry), or false when it is none.
bool ParseLevels(std::string_view word, std::vector<int>& levels)
{
    if (word.empty() || word[0] != 'L')
        return false;
    levels.clear();
    for (const char c : word.substr(1))
    {
        const int level = c - '0';
        if (level != HighscoreTable::UnknownLevel && !IsGameLevel(level))
            return false;
        levels.push_back(level);
    }
    return true;
}

// Layout of the drawn table. Names start at x 90 (left column) and 90 + 0.52 x view width (right
// column), scores 160 pixels further; the background's panels reach 46 pixels left of the names
// and 250 pixels right of them.
constexpr float NameX = 90.0f;
constexpr float ScoreOffset = 160.0f;
/// Where a score must end, from the name's x: a score too long to start at ScoreOffset starts
/// early enough to end here, and the name gives way.
constexpr float ScoreEndOffset = 240.0f;
constexpr float NameGap = 10.0f;
constexpr float PlaceGap = 8.0f;
constexpr float FirstRowY = 160.0f;
constexpr float RowHeight = 45.0f;
constexpr float CaptionY = 88.0f;
constexpr unsigned EntrySize = 20;
constexpr unsigned PlaceSize = 18;
constexpr unsigned CaptionSize = 20;
constexpr unsigned LevelSize = 12;
/// In the table of all levels: how far a name rises, and its level's line starts below the row's y.
constexpr float LevelRise = 6.0f;
constexpr float LevelDrop = 17.0f;
const sf::Color LevelColour(170, 190, 230);
const sf::Color PlaceColour(255, 214, 106);
const sf::Color CaptionColour(230, 230, 255);

const char* LevelName(int level)
{
    const wire::LevelInfo* known = wire::FindLevel(level);
    return known != nullptr ? known->title : "";
}

} // namespace

HighscoreTable::HighscoreTable(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

bool HighscoreTable::Load()
{
    if (m_saveFailed)
    {
        // The file is older than the table: reading it would lose the entries it lacks.
        if (m_holdsOnlinePage)
        {
            m_entries = m_localEntries;
            m_levels = m_localLevels;
        }
        m_holdsOnlinePage = false;
        m_localEntries.clear();
        m_localLevels.clear();
        return true;
    }
    m_entries.clear();
    m_levels.clear();
    m_holdsOnlinePage = false;
    std::string bytes;
    if (!ReadWholeFile(m_fileName, bytes))
    {
        ReportFileError();
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

void HighscoreTable::LoadFromBytes(const std::string& bytes)
{
    m_entries.clear();
    m_levels.clear();
    m_holdsOnlinePage = false;
    struct Record
    {
        bool valid;
        int score;
        std::string_view name;
    };
    std::vector<Record> records;
    std::vector<int> levels;
    bool levelsFit = false;
    std::size_t pos = 0;
    std::string_view name;
    std::string_view scoreWord;
    // A record whose score is not a number is skipped whole (its name and the bad word), so
    // reading always moves forward and ends at the end of the bytes.
    while (NextWord(bytes, pos, name) && NextWord(bytes, pos, scoreWord))
    {
        // The levels' record speaks of the records before it, one digit each.
        if (name == LevelsRecordName && ParseLevels(scoreWord, levels))
        {
            levelsFit = levels.size() == records.size();
            continue;
        }
        int score = 0;
        const bool valid = ParseScore(scoreWord, score) && score >= 0;
        records.push_back(Record{valid, score, name});
    }
    if (!levelsFit || levels.size() != records.size())
        levels.assign(records.size(), UnknownLevel);
    // The table's order, at once: highest first, equal scores in the order read (as the
    // multimap places them).
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].valid)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&records](std::size_t a, std::size_t b) { return records[a].score > records[b].score; });
    for (const std::size_t i : order)
    {
        m_entries.emplace_hint(m_entries.end(), records[i].score, std::string(records[i].name));
        m_levels.push_back(levels[i]);
    }
}

bool HighscoreTable::Save()
{
    if (m_holdsOnlinePage && !m_saveFailed)
        return true;

    // Write the new table beside the old file, then rename it over: the old file stays whole
    // until the new one is completely on disk.
    const std::string bytes = FileBytes(LocalEntries(), LocalLevels());
    const std::string temporary = m_fileName + ".tmp";
    const int fd = OpenFile(temporary, WriteFlags, 0666);
    if (fd < 0)
    {
        ReportFileError();
        m_saveFailed = true;
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    ok = (SyncToDisk(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    // std::filesystem's rename replaces the old file on Windows too, where the C library's refuses.
    std::error_code error;
    if (ok)
        std::filesystem::rename(vorn::FilePath::FromUtf8(temporary), vorn::FilePath::FromUtf8(m_fileName), error);
    ok = ok && !error;
    if (!ok)
    {
        std::filesystem::remove(vorn::FilePath::FromUtf8(temporary), error);
        ReportFileError();
    }
    m_saveFailed = !ok;
    return ok;
}

std::string HighscoreTable::ToBytes() const
{
    return FileBytes(m_entries, m_levels);
}

bool HighscoreTable::QualifiesAmong(const Entries& entries, int score) const
{
    if (static_cast<int>(entries.size()) < m_pageSize)
        return true;
    // Sorted highest first: some shown entry is lower exactly when the last shown one is.
    auto lastShown = entries.begin();
    std::advance(lastShown, m_pageSize - 1);
    return lastShown->first < score;
}

bool HighscoreTable::Qualifies(int score) const
{
    return QualifiesAmong(m_entries, score);
}

bool HighscoreTable::QualifiesAt(int score, int level) const
{
    if (!IsGameLevel(level))
        return Qualifies(score);
    return Qualifies(score) || QualifiesAmong(LevelEntries(level), score);
}

bool HighscoreTable::Insert(int score, const std::string& name, int level)
{
    if (m_holdsOnlinePage)
    {
        if (!Qualifies(score))
            return false;
        Add(score, name, UnknownLevel);
        return true;
    }
    if (!QualifiesAt(score, level))
        return false;
    Add(score, RecordedName(name), IsGameLevel(level) ? level : UnknownLevel);
    return true;
}

void HighscoreTable::Add(int score, const std::string& name, int level)
{
    const auto added = m_entries.emplace(score, name);
    const auto index = std::distance(m_entries.begin(), added);
    m_levels.insert(m_levels.begin() + index, level);
}

HighscoreTable::Entries HighscoreTable::LevelEntries(int level) const
{
    if (!IsGameLevel(level))
        return m_entries;
    Entries entries;
    std::size_t index = 0;
    // In table order: equal scores keep their order of insertion, as in the table of all levels.
    for (const auto& entry : m_entries)
        if (m_levels[index++] == level)
            entries.emplace_hint(entries.end(), entry);
    return entries;
}

HighscoreTable::Entries HighscoreTable::ShownEntries() const
{
    return m_holdsOnlinePage ? m_entries : LevelEntries(m_shownLevel);
}

std::string HighscoreTable::RecordedName(const std::string& typed)
{
    std::string cleaned;
    for (char c : typed)
        if (!IsUnsafeNameByte(static_cast<unsigned char>(c)))
            cleaned += c;
    if (cleaned.empty())
        cleaned = DefaultPlayerName;
    return cleaned;
}

void HighscoreTable::MarkOnline()
{
    if (!m_holdsOnlinePage)
    {
        m_localEntries = m_entries;
        m_localLevels = m_levels;
    }
    m_holdsOnlinePage = true;
}

void HighscoreTable::BeginOnlinePage()
{
    MarkOnline();
    m_entries.clear();
    m_levels.clear();
}

void HighscoreTable::PutOnlinePage(const std::vector<ScoreRecord>& records)
{
    BeginOnlinePage();
    for (const ScoreRecord& record : records)
        Insert(record.score, record.name);
}

void HighscoreTable::Draw() const
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr)
        return;
    const float viewWidth = window->getView().getSize().x;
    const sf::Font* font = vorn::DataManager::Instance()->GetFont("DefaultFont");

    vorn::Text caption(Caption(), font, static_cast<float>(CaptionSize), CaptionColour);
    const sf::FloatRect captionBounds = caption.getLocalBounds();
    // A world page's caption stands over the right panel: the level tabs take the left one's
    // (the local table's short caption stays clear of its tabs).
    const float captionCentre =
        m_holdsOnlinePage ? viewWidth * 0.52f + NameX + ScoreEndOffset / 2.0f - 12.0f : viewWidth / 2.0f;
    caption.setPosition(captionCentre - captionBounds.left - captionBounds.width / 2.0f, CaptionY);
    DrawnText::Draw(*window, caption);

    // Online pages number their places from the page's first rank.
    const int firstPlace = m_holdsOnlinePage ? (std::max(m_currentPage, 1) - 1) * DefaultPageSize + 1 : 1;
    const TextWidthFunction widthOf = MeasureWith(*font, EntrySize);
    // The local table of all levels says the level of each entry, under its name.
    const bool showLevels = !m_holdsOnlinePage && m_shownLevel == UnknownLevel;
    const Entries shown = ShownEntries();
    int index = 0;
    for (const auto& [score, name] : shown)
    {
        if (index >= m_pageSize)
            break;
        std::string shownName;
        for (char c : name)
            if (c != ' ')
                shownName += c;
        // Places 1 to 5 in the left column, 6 to 10 in the right one, 45 pixels apart.
        const float nameX = (index < 5 ? 0.0f : 1.0f) * viewWidth * 0.52f + NameX;
        const float y = static_cast<float>(index % 5) * RowHeight + FirstRowY;

        vorn::Text place(std::to_string(firstPlace + index) + ".", font, static_cast<float>(PlaceSize), PlaceColour);
        const sf::FloatRect placeBounds = place.getLocalBounds();
        place.setPosition(nameX - PlaceGap - placeBounds.left - placeBounds.width, y + 2.0f);
        vorn::Text scoreText(score, font, static_cast<float>(EntrySize), sf::Color::White);
        const float scoreOffset = std::min(ScoreOffset, ScoreEndOffset - widthOf(scoreText.getString()));
        scoreText.setPosition(nameX + scoreOffset, y);
        vorn::Text nameText("", font, static_cast<float>(EntrySize), sf::Color::White);
        nameText.setString(EllipsizeToWidth(shownName, scoreOffset - NameGap, widthOf));
        nameText.setPosition(nameX, y);
        DrawnText::Draw(*window, place);
        if (showLevels && IsGameLevel(m_levels[static_cast<std::size_t>(index)]))
        {
            // The name rises a little to make room for its level beneath, within the row's band.
            nameText.setPosition(nameX, y - LevelRise);
            scoreText.setPosition(scoreText.getPosition().x, y - LevelRise);
            vorn::Text levelText(LevelName(m_levels[static_cast<std::size_t>(index)]), font,
                                 static_cast<float>(LevelSize), LevelColour);
            levelText.setPosition(nameX, y + LevelDrop);
            DrawnText::Draw(*window, levelText);
        }
        DrawnText::Draw(*window, nameText);
        DrawnText::Draw(*window, scoreText);
        ++index;
    }
}

std::string HighscoreTable::Caption() const
{
    if (!m_holdsOnlinePage)
        return "Local";
    const int pages = PageCount();
    if (pages < 1)
        return m_onlineTitle;
    return m_onlineTitle + " - page " + std::to_string(m_currentPage) + " of " + std::to_string(pages);
}

int HighscoreTable::PageCount() const
{
    return static_cast<int>(std::ceil(m_onlineEntryCount / 10.0));
}

int HighscoreTable::NextPage()
{
    if (HasNextPage())
        ++m_currentPage;
    return m_currentPage;
}

int HighscoreTable::PreviousPage()
{
    if (HasPreviousPage())
        --m_currentPage;
    return m_currentPage;
}

void HighscoreTable::ReportFileError() const
{
    std::cerr << "Unable to load file " << m_fileName << std::endl;
}
