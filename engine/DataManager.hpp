#ifndef VORN_DATAMANAGER_HPP
#define VORN_DATAMANAGER_HPP

#include "engine/Animation.hpp"
#include "engine/AnimationModel.hpp"
#include "engine/FileStream.hpp"
#include "engine/Image.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Font.hpp>

#include <map>
#include <memory>
#include <string>

namespace vorn
{

/// Loads every picture, animation, sound, music and font once and hands them out by name.
///
/// Every look-up succeeds: a name that was never registered (for example because its file failed
/// to load) yields the kind's default entry ("DefaultImage", "DefaultAnimation", "DefaultSound",
/// "DefaultMusic", "DefaultFont"), an empty picture or a silent sound, so the game keeps running.
/// The registry prints nothing; callers report failed loads with their own messages.
///
/// File and folder names in the media tree ("../media/...") are read through MediaRoot.
///
/// Registering a name that is taken keeps the first resource and returns false. The registry owns
/// everything; the pointers it hands out are never null and stay valid until it is destroyed
/// (ReplaceImage and ReplaceMusic excepted, see there).
class DataManager
{
public:
    /// Where the default font is read from (a media name, see MediaRoot).
    static constexpr const char* DefaultFontFile = "../media/fonts/DejaVuSans.ttf";
    /// The same face from the system's font package, read when the media tree has none.
    static constexpr const char* SystemFontFile = VORN_SYSTEM_FONT;

    /// The registry, created on the first call with its default entries. The silent sound and
    /// music are made on the first look-up of a sound or a music: a sound, even a silent one,
    /// opens the sound device (and its mixing threads), which a program that plays nothing, such
    /// as the score server's verifier, never needs.
    static DataManager* Instance();

    /// Deletes the registry and every resource, defaults included.
    static void Destroy();
    /// True while the registry exists (asking does not create it).
    static bool Exists() { return s_instance != nullptr; }

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    ~DataManager();

    /// Loads the picture file and enters it under name; its texture is uploaded right away.
    bool LoadImage(const std::string& name, const std::string& file);

    /// Reads the animation folder (Animation) and enters it under the folder's last path component,
    /// "AnimDebutPartie" for "../media/Sprite/gui/ingame/AnimDebutPartie". False when its infoAnim
    /// file cannot be read or the name is taken. Frame textures are uploaded right away.
    bool LoadAnimation(const std::string& folder);

    /// Loads the sound file into a sample buffer and enters a sound over it (no loop, pitch 1,
    /// the sound volume, position 0,0,0). The sound owns its samples.
    bool LoadSound(const std::string& name, const std::string& file);

    /// Opens the music file for streaming, at the music volume, and enters it under name.
    bool LoadMusic(const std::string& name, const std::string& file);

    /// Per-game resources ("bgMap", "bgmusic"): drops what is registered under name, then loads the
    /// file under it. If the load fails the name is left empty (look-ups give the default). Pointers
    /// to the old resource dangle afterwards: call only once nothing uses it (a music must be stopped).
    bool ReplaceImage(const std::string& name, const std::string& file);
    bool ReplaceMusic(const std::string& name, const std::string& file);

    /// The resource of that name, or the kind's default. Never null.
    Image* GetImage(const std::string& name);
    Animation* GetAnimation(const std::string& name);
    AnimationModel* GetAnimationModel(const std::string& name);
    sf::Sound* GetSound(const std::string& name);
    sf::Music* GetMusic(const std::string& name);
    sf::Font* GetFont(const std::string& name);

    /// True when name is registered (not counting the fallback to the default).
    bool HasImage(const std::string& name) const { return m_images.count(name) != 0; }
    bool HasAnimation(const std::string& name) const { return m_animations.count(name) != 0; }
    bool HasSound(const std::string& name) const { return m_sounds.count(name) != 0; }
    bool HasMusic(const std::string& name) const { return m_musics.count(name) != 0; }

    /// The volume (0 to 100, clamped) of every music, and of every sound: of those registered now,
    /// playing or not, and of those registered later. 100 at first.
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return m_musicVolume; }
    void SetSoundVolume(float volume);
    float GetSoundVolume() const { return m_soundVolume; }

    /// Deletes every resource of every kind, the defaults included, and empties all tables.
    void Clear();

private:
    /// A sound with the samples it plays; the sound goes first.
    struct SoundEntry
    {
        std::unique_ptr<sf::SoundBuffer> buffer;
        std::unique_ptr<sf::Sound> sound;
    };

    DataManager();

    /// Enters the silent default sound and music, once (never after Clear).
    void MakeSilentDefaults();

    static DataManager* s_instance;
    bool m_silentDefaultsMade = false;

    std::map<std::string, std::unique_ptr<Image>> m_images;
    std::map<std::string, std::unique_ptr<Animation>> m_animations;
    std::map<std::string, std::unique_ptr<AnimationModel>> m_animationModels;
    std::map<std::string, SoundEntry> m_sounds;
    std::map<std::string, std::unique_ptr<sf::Music>> m_musics;
    /// The default font's file, read by the font while it lives (so declared before it).
    std::unique_ptr<FileStream> m_fontFile;
    std::map<std::string, std::unique_ptr<sf::Font>> m_fonts;
    float m_musicVolume = 100.f;
    float m_soundVolume = 100.f;
};

} // namespace vorn

#endif
