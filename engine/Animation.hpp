#ifndef VORN_ANIMATION_HPP
#define VORN_ANIMATION_HPP

#include "engine/AnimationFrame.hpp"
#include "engine/AnimationTiming.hpp"

#include <map>
#include <memory>
#include <string>

namespace vorn
{

/// An animation folder: its frames in order with their pictures, and its timing (display times,
/// sizes, masks, loop count). Built once from the folder's "infoAnim" file and owned by
/// DataManager; any number of AnimationPlayers play its timing at the same time.
class Animation
{
public:
    /// The empty "DefaultAnimation": not loaded, no frames, loop count -1.
    Animation();

    /// Reads folder + "/infoAnim" and the frame images it lists. The animation is named after the
    /// folder's last component. It counts as loaded once the file was opened and both its
    /// "FILES:" and "LOOPS:" lines were found, even when a frame image failed to load (reading
    /// stops after that frame) or the file lists fewer frames than announced.
    explicit Animation(const std::string& folder);

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    /// The text after the last '/' or '\' of a folder path (the whole path when there is neither).
    static std::string NameFromFolder(const std::string& folder);

    const std::string& GetName() const { return m_timing.GetName(); }
    bool IsLoaded() const { return m_timing.IsLoaded(); }
    /// The frame count as written in the file, even when fewer frames were read.
    int GetFrameCount() const { return m_timing.GetFrameCount(); }
    int GetLoopCount() const { return m_timing.GetLoopCount(); }
    /// How many frame records were actually read.
    int GetLoadedFrameCount() const { return m_timing.GetLoadedFrameCount(); }
    /// What play knows of it: the frames' times, sizes and masks, as read from the pictures.
    const AnimationTiming& GetTiming() const { return m_timing; }

    /// Frame i, or nullptr when the file listed no such frame.
    const AnimationFrame* GetFrame(int i) const;
    /// The picture of frame i; nullptr when there is no frame i or its picture failed to load.
    const Image* GetFrameImage(int i) const;
    /// Display time of frame i in milliseconds; 0 when there is no frame i.
    int GetFrameTime(int i) const { return m_timing.GetFrameTime(i); }
    /// Size of frame i's picture in pixels; 0 when there is no frame i or no picture.
    int GetFrameWidth(int i) const { return m_timing.GetFrameWidth(i); }
    int GetFrameHeight(int i) const { return m_timing.GetFrameHeight(i); }

    /// Uploads the textures of all frames now, so that the first draw does not pay for it.
    void UploadTextures() const;

private:
    void Read(const std::string& folder);

    AnimationTiming m_timing;
    std::map<int, std::unique_ptr<AnimationFrame>> m_frames;
};

} // namespace vorn

#endif
