#include "game/Map.hpp"

#include "engine/Background.hpp"
#include "engine/DataManager.hpp"
#include "engine/DepthSort.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Animation.hpp"
#include "engine/Entity.hpp"
#include "engine/Image.hpp"
#include "engine/PlainSprite.hpp"
#include "engine/Sprite.hpp"
#include "game/ColourTable.hpp"
#include "game/PlayFeedback.hpp"
#include "game/RulesMedia.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <algorithm>
#include <iostream>
#include <unordered_set>
#include <utility>

namespace
{
constexpr const char* BlackFilterFile = "../media/Sprite/gui/gameover/filtre_noir.png";
constexpr const char* CounterFile = "../media/Sprite/gui/ingame/Compteur.png";
/// The emblem badges of the colours: "../media/Sprite/gui/ingame/embleme_<colour>.png".
constexpr const char* EmblemFolder = "../media/Sprite/gui/ingame/";
/// Emblems on the plate: their size, and the x of their left edges on the plate's two ends.
constexpr float PlateEmblemSize = 28.f;
// Neighbouring edges are 29 apart, one more than an emblem's width, so the emblems do not touch.
// The two ends mirror each other about x 400: the outer emblems reach 297 and 475 + 28 = 503, both
// 103 away.
constexpr float PlateLeftEnds[2] = {297.f, 326.f};
constexpr float PlateRightEnds[2] = {446.f, 475.f};

void Draw(const sf::Drawable& drawable)
{
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        window->draw(drawable);
}

/// Draws a figure with the picture of its animation's current frame, placed as the figure says.
/// The pictures are the registry's animation of the timing's name.
void DrawFigure(sf::RenderTarget& target, const vorn::Figure& figure, const sf::Color* tint)
{
    // A steering figure (a creature) is drawn whatever `visible` says, as it always was.
    if (!figure.visible && dynamic_cast<const vorn::Entity*>(&figure) == nullptr)
        return;
    const vorn::AnimationPlayer* player = figure.GetPlayer();
    if (player == nullptr || player->animation == nullptr)
        return;
    vorn::DataManager* data = vorn::DataManager::Instance();
    const std::string& name = player->animation->GetName();
    if (!data->HasAnimation(name))
        return;
    const vorn::Image* image = data->GetAnimation(name)->GetFrameImage(player->frameIndex);
    const sf::Texture* texture = image != nullptr ? image->GetTexture() : nullptr;
    if (texture == nullptr)
        return;
    sf::Sprite picture(*texture);
    // The picture keeps the size of the first one the figure showed, as a sprite keeps its first
    // texture's rectangle.
    const sf::Vector2i size = figure.GetPictureSize();
    if (size.x > 0 && size.y > 0)
        picture.setTextureRect(sf::IntRect(0, 0, size.x, size.y));
    picture.setPosition(figure.getPosition());
    picture.setOrigin(figure.getOrigin());
    picture.setScale(figure.getScale());
    picture.setRotation(figure.getRotation());
    if (tint != nullptr)
        picture.setColor(*tint);
    target.draw(picture);
}
} // namespace

Map* Map::Instance()
{
    // Kept until the program ends: creatures remove their sprites from it even at shutdown.
    static Map* instance = new Map();
    return instance;
}

Map::Map() = default;

Map::~Map() = default;

bool Map::LoadCountdown()
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    return data->HasAnimation("AnimDebutPartie") || data->LoadAnimation(RulesMedia::CountdownFolder);
}

void Map::Load(const std::string& backgroundFile)
{
    vorn::DataManager* data = vorn::DataManager::Instance();

    // The old background shows the image about to be replaced: it goes first.
    m_background.reset();
    if (!LoadCountdown())
        std::cout << "Error while loading animation 3 2 1 gulp!" << std::endl;
    // The pictures only show the field. A program without textures (the replay verifier) reads
    // none of them, so that it opens no file while it plays.
    if (vorn::Image::TexturesAllowed())
        LoadPictures(backgroundFile);

    m_blackFilter.reset();
    m_counter.reset();

    const vorn::Image* background = data->GetImage("bgMap");
    m_background = std::make_unique<vorn::Background>(background);
    if (!background->IsEmpty())
    {
        const vorn::SFMLManager* render = vorn::SFMLManager::Instance();
        m_background->setScale(static_cast<float>(render->GetWidth()) / static_cast<float>(background->GetWidth()),
                               static_cast<float>(render->GetHeight()) / static_cast<float>(background->GetHeight()));
    }

    m_blackFilter = std::make_unique<vorn::Sprite>(data->GetImage("blackFilter"));
    m_blackFilter->setPosition(0.f, 0.f);
    m_counter = std::make_unique<vorn::Sprite>(data->GetImage("compteurScoreIngame"));
}

void Map::LoadPictures(const std::string& backgroundFile)
{
    vorn::DataManager* data = vorn::DataManager::Instance();
    if (!data->ReplaceImage("bgMap", backgroundFile))
        std::cout << "Error while loading background!" << std::endl;
    if (!data->HasImage("blackFilter") && !data->LoadImage("blackFilter", BlackFilterFile))
        std::cout << "Error while loading black filter!" << std::endl;
    if (!data->HasImage("compteurScoreIngame") && !data->LoadImage("compteurScoreIngame", CounterFile))
        std::cout << "Error while loading compteur!" << std::endl;
    for (const ColourInfo& colour : ColourTable)
    {
        const std::string name = colour.emblem;
        if (!data->HasImage(name) && !data->LoadImage(name, EmblemFolder + name + ".png"))
            std::cout << "Error while loading emblem " << name << "!" << std::endl;
    }
}

void Map::Arrange(const std::vector<const vorn::Figure*>& figures)
{
    const std::unordered_set<const vorn::Figure*> present(figures.begin(), figures.end());
    std::vector<const vorn::Figure*> arranged;
    arranged.reserve(figures.size());
    std::unordered_set<const vorn::Figure*> placed;
    for (const vorn::Figure* figure : m_scene)
        if (present.count(figure) != 0 && placed.insert(figure).second)
            arranged.push_back(figure);
    for (const vorn::Figure* figure : figures)
        if (placed.insert(figure).second)
            arranged.push_back(figure);
    m_scene.swap(arranged);
}

void Map::Draw(const std::vector<const vorn::Figure*>& figures, const std::vector<const vorn::Figure*>& onTop)
{
    if (m_background)
        ::Draw(*m_background);
    Arrange(figures);
    DrawFigures(onTop);
    vorn::SortByDepth(m_scene);
}

void Map::DrawStill(const std::vector<const vorn::Figure*>& figures, const std::vector<const vorn::Figure*>& onTop)
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr)
        return;
    if (m_background)
        window->draw(vorn::PlainSprite(*m_background));
    Arrange(figures);
    DrawFigures(onTop);
}

void Map::DrawFigures(const std::vector<const vorn::Figure*>& onTop) const
{
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    if (window == nullptr)
        return;
    const auto isOnTop = [&onTop](const vorn::Figure* figure)
    { return std::find(onTop.begin(), onTop.end(), figure) != onTop.end(); };
    // What the player holds stays in sight over every eater until it is dropped.
    const auto draw = [this, window](const vorn::Figure* figure)
    {
        const auto tint = m_tints.find(figure);
        DrawFigure(*window, *figure, tint != m_tints.end() ? &tint->second : nullptr);
    };
    for (const vorn::Figure* figure : m_scene)
        if (!isOnTop(figure))
            draw(figure);
    for (const vorn::Figure* figure : m_scene)
        if (isOnTop(figure))
            draw(figure);
}

void Map::DrawEmblems(const std::vector<int>& colours)
{
    if (!m_counter)
        return;
    // Rounded up, so the left end takes the odd one. One colour goes to x 326, the inner left
    // place; two go to 326 and 446; three go to 297, 326 and 446.
    const std::size_t onLeft = (colours.size() + 1) / 2;
    for (std::size_t i = 0; i < colours.size() && i < 4; ++i)
    {
        // Two on the left end outwards-in, the rest on the right end inwards-out.
        const float x = i < onLeft ? PlateLeftEnds[2 - onLeft + i] : PlateRightEnds[i - onLeft];
        // Half the emblem's height is taken off, which puts its top at 16 and its middle on the
        // plate's centre line at 30.
        DrawEmblem(colours[i], sf::Vector2f(x, 30.f - PlateEmblemSize * 0.5f), PlateEmblemSize);
    }
}

void Map::DrawCounter()
{
    if (!m_counter)
        return;
    // Position is the top left corner, so half the size is taken off the centre: a plate 200 by 40
    // would go to (300, 10).
    const sf::IntRect rect = m_counter->getTextureRect();
    m_counter->setPosition(400.f - static_cast<float>(rect.width) * 0.5f,
                           30.f - static_cast<float>(rect.height) * 0.5f);
    ::Draw(*m_counter);
}

sf::FloatRect Map::CounterArea() const
{
    // The plate's picture is 230 by 60 pixels; a missing one keeps its place.
    sf::Vector2f size(230.f, 60.f);
    if (m_counter)
        size = sf::Vector2f(static_cast<float>(m_counter->getTextureRect().width),
                            static_cast<float>(m_counter->getTextureRect().height));
    return sf::FloatRect(400.f - size.x * 0.5f, 30.f - size.y * 0.5f, size.x, size.y);
}

void Map::DrawBlackFilter()
{
    if (m_blackFilter)
        ::Draw(*m_blackFilter);
}

void Map::ClearScene()
{
    m_scene.clear();
    m_tints.clear();
}

void Map::ReleaseDrawables()
{
    m_tints.clear();
    m_background.reset();
    m_blackFilter.reset();
    m_counter.reset();
}
