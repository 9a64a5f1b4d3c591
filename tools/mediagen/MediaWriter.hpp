#ifndef MEDIAGEN_MEDIAWRITER_HPP
#define MEDIAGEN_MEDIAWRITER_HPP

#include "tools/mediagen/Canvas.hpp"

#include <SFML/Graphics/Image.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace mediagen
{

/// One frame of an animation folder as written: its picture and how long it shows.
struct Frame
{
    Canvas picture;
    int milliseconds;
};

/// The same frames facing the other way ("gauche" from "droite"), with the same timings.
std::vector<Frame> MirroredFrames(const std::vector<Frame>& frames);

/// Writes pictures, animation folders and sounds under the media root, and keeps a small copy of
/// every picture for the contact sheet. Safe to use from several threads at once.
class MediaWriter
{
public:
    explicit MediaWriter(std::string root);

    /// path is relative to the media root, such as "background/canyon_1.png".
    bool Picture(const std::string& path, const Canvas& picture);
    /// A JPEG: the picture is flattened onto opaque colour first.
    bool Jpeg(const std::string& path, const Canvas& picture);
    /// An animation folder: numbered PNG frames, its infoAnim file and the frame table ("infoFrames")
    /// that gives the game's rules the frames' sizes and drawn pixels without decoding them.
    bool Animation(const std::string& folder, const std::vector<Frame>& frames, int loops);
    /// Mono 16-bit audio, format from the extension (".wav" or ".ogg").
    bool Sound(const std::string& path, const std::vector<float>& samples, unsigned sampleRate);

    /// Every path written, relative to the root.
    std::vector<std::string> Written() const;
    bool Failed() const;

    struct PreviewEntry
    {
        std::string label;
        std::vector<sf::Image> frames;
        bool isMenu;
    };
    std::vector<PreviewEntry> Preview() const;

private:
    bool Prepare(const std::string& path, std::string& full);
    void Remember(const std::string& label, const std::vector<const Canvas*>& frames);

    std::string m_root;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_written;
    std::vector<PreviewEntry> m_preview;
    bool m_failed = false;
};

} // namespace mediagen

#endif
