/*
 * Holds one name-to-resource table per kind of media, behind a single instance created on first
 * use. The loaders resolve a path, load the resource and only then enter it; a name already taken
 * keeps its resource. Look-ups fall back to the default entry of their table. The constructor
 * makes the picture, animation, model and font defaults, while the silent sound and music wait for
 * the first look-up that misses. Volumes are remembered here so that later loads start with them.
 */
#include "engine/DataManager.hpp"

#include "engine/FilePath.hpp"
#include "engine/MediaRoot.hpp"
#include "engine/StreamedMusic.hpp"

#include <algorithm>
#include <fstream>

namespace vorn
{

namespace
{

const char* const DefaultImageName = "DefaultImage";
const char* const DefaultAnimationName = "DefaultAnimation";
const char* const DefaultAnimationModelName = "DefaultAnimationModel";
const char* const DefaultSoundName = "DefaultSound";
const char* const DefaultMusicName = "DefaultMusic";
const char* const DefaultFontName = "DefaultFont";

/// The entry of name, else the default entry of the table (null only once the table is cleared).
template <typename Table>
auto* FindOrDefault(Table& table, const std::string& name, const char* defaultName)
{
    // The tables hold their resources through unique_ptr, so a pointer handed out here survives
    // later insertions and ends only when its entry is erased.
    auto found = table.find(name);
    if (found == table.end())
        found = table.find(defaultName);
    return found == table.end() ? nullptr : found->second.get();
}

// The sound refers to the buffer without copying it, so the caller must keep the buffer alive, at
// the same address, for as long as the sound.
std::unique_ptr<sf::Sound> MakeSound(const sf::SoundBuffer& buffer, float volume)
{
    auto sound = std::make_unique<sf::Sound>(buffer);
    sound->setLoop(false);
    sound->setPitch(1.f);
    sound->setVolume(volume);
    sound->setPosition(0.f, 0.f, 0.f);
    return sound;
}

bool IsReadable(const std::string& file)
{
    return std::ifstream(FilePath::FromUtf8(file), std::ios::binary).good();
}

} // namespace

DataManager* DataManager::s_instance = nullptr;

DataManager* DataManager::Instance()
{
    if (!s_instance)
        s_instance = new DataManager();
    return s_instance;
}

void DataManager::Destroy()
{
    // Resetting the pointer afterwards lets a later Instance() build a fresh registry instead of
    // returning the deleted one.
    delete s_instance;
    s_instance = nullptr;
}

DataManager::DataManager()
{
    m_images.emplace(DefaultImageName, std::make_unique<Image>());
    m_animations.emplace(DefaultAnimationName, std::make_unique<Animation>());
    m_animationModels.emplace(DefaultAnimationModelName, std::make_unique<AnimationModel>());

    // The library has no built-in font: the default one ships in the media tree, or, where the
    // tree leaves it to the system's font package, comes from there. If both are missing, texts
    // simply show nothing (the library reports the file).
    auto font = std::make_unique<sf::Font>();
    const std::string mediaFont = MediaRoot::Resolve(DefaultFontFile);
    // The font reads its file as long as it lives: the stream is kept beside it.
    m_fontFile = std::make_unique<FileStream>();
    // The system font is taken only when the media one is unreadable and the system one is
    // readable. With neither readable the media path is opened, so a failure concerns that file.
    if (m_fontFile->Open(IsReadable(mediaFont) || !IsReadable(SystemFontFile) ? mediaFont : SystemFontFile))
        font->loadFromStream(*m_fontFile);
    m_fonts.emplace(DefaultFontName, std::move(font));
}

DataManager::~DataManager()
{
    Clear();
}

bool DataManager::LoadImage(const std::string& name, const std::string& file)
{
    auto image = std::make_unique<Image>();
    if (!image->LoadFromFile(MediaRoot::Resolve(file)))
        return false;
    const auto inserted = m_images.emplace(name, std::move(image));
    if (!inserted.second)
        return false; // first registration wins
    // The upload waits until the entry is in, so a picture refused for its name never costs a
    // texture.
    inserted.first->second->UploadTexture();
    return true;
}

bool DataManager::LoadAnimation(const std::string& folder)
{
    auto animation = std::make_unique<Animation>(folder);
    if (!animation->IsLoaded())
        return false;
    // Copied before the move below, which leaves animation empty.
    const std::string name = animation->GetName();
    const auto inserted = m_animations.emplace(name, std::move(animation));
    if (!inserted.second)
        return false;
    inserted.first->second->UploadTextures();
    return true;
}

bool DataManager::LoadSound(const std::string& name, const std::string& file)
{
    // Checked before anything is loaded, so a taken name costs no file read and creates no sound.
    if (m_sounds.count(name) != 0)
        return false;
    SoundEntry entry;
    entry.buffer = std::make_unique<sf::SoundBuffer>();
    // A local stream is enough here, unlike for the font: the buffer decodes all its samples
    // during the load.
    FileStream stream;
    if (!stream.Open(MediaRoot::Resolve(file)) || !entry.buffer->loadFromStream(stream))
        return false;
    entry.sound = MakeSound(*entry.buffer, m_soundVolume);
    // Moving the entry moves only its two pointers; the buffer stays where it is, so the sound's
    // link to it holds.
    m_sounds.emplace(name, std::move(entry));
    return true;
}

bool DataManager::LoadMusic(const std::string& name, const std::string& file)
{
    auto music = std::make_unique<StreamedMusic>();
    if (!music->Open(MediaRoot::Resolve(file)))
        return false;
    music->setVolume(m_musicVolume);
    return m_musics.emplace(name, std::move(music)).second;
}

void DataManager::SetMusicVolume(float volume)
{
    // Out-of-range values are pulled to the nearest end: 130 is stored as 100 and -5 as 0.
    m_musicVolume = std::clamp(volume, 0.f, 100.f);
    for (auto& entry : m_musics)
        entry.second->setVolume(m_musicVolume);
}

void DataManager::SetSoundVolume(float volume)
{
    m_soundVolume = std::clamp(volume, 0.f, 100.f);
    for (auto& entry : m_sounds)
        entry.second.sound->setVolume(m_soundVolume);
}

bool DataManager::ReplaceImage(const std::string& name, const std::string& file)
{
    // The old entry must go first, because LoadImage refuses a taken name. The default is not
    // erased, since missed look-ups rely on it; replacing it therefore returns false while it is
    // registered.
    if (name != DefaultImageName)
        m_images.erase(name);
    return LoadImage(name, file);
}

bool DataManager::ReplaceMusic(const std::string& name, const std::string& file)
{
    if (name != DefaultMusicName)
        m_musics.erase(name);
    return LoadMusic(name, file);
}

Image* DataManager::GetImage(const std::string& name)
{
    return FindOrDefault(m_images, name, DefaultImageName);
}

Animation* DataManager::GetAnimation(const std::string& name)
{
    return FindOrDefault(m_animations, name, DefaultAnimationName);
}

AnimationModel* DataManager::GetAnimationModel(const std::string& name)
{
    return FindOrDefault(m_animationModels, name, DefaultAnimationModelName);
}

void DataManager::MakeSilentDefaults()
{
    if (m_silentDefaultsMade)
        return;
    m_silentDefaultsMade = true;
    SoundEntry silence;
    silence.buffer = std::make_unique<sf::SoundBuffer>();
    silence.sound = MakeSound(*silence.buffer, m_soundVolume);
    // An entry already registered under a default name stays, as emplace does not overwrite.
    m_sounds.emplace(DefaultSoundName, std::move(silence));
    m_musics.emplace(DefaultMusicName, std::make_unique<sf::Music>());
}

sf::Sound* DataManager::GetSound(const std::string& name)
{
    // FindOrDefault does not fit this table, whose values are SoundEntry structs rather than
    // unique_ptrs, so the fallback is written out.
    auto found = m_sounds.find(name);
    if (found == m_sounds.end())
    {
        MakeSilentDefaults();
        found = m_sounds.find(DefaultSoundName);
    }
    return found == m_sounds.end() ? nullptr : found->second.sound.get();
}

sf::Music* DataManager::GetMusic(const std::string& name)
{
    // The defaults must be entered before the search below, which could otherwise find neither the
    // name nor a fallback.
    if (m_musics.count(name) == 0)
        MakeSilentDefaults();
    return FindOrDefault(m_musics, name, DefaultMusicName);
}

sf::Font* DataManager::GetFont(const std::string& name)
{
    return FindOrDefault(m_fonts, name, DefaultFontName);
}

void DataManager::Clear()
{
    m_images.clear();
    m_animations.clear();
    m_animationModels.clear();
    // Each sound is declared after its buffer in SoundEntry, so it goes first.
    m_sounds.clear();
    m_musics.clear();
    m_fonts.clear();
    // Cleared means cleared: no silent default comes back after this.
    m_silentDefaultsMade = true;
    // Released after the fonts, because the default font reads from this stream until it is
    // destroyed.
    m_fontFile.reset();
}

} // namespace vorn
