#include "game/Map.hpp"

#include "engine/Background.hpp"
#include "engine/DataManager.hpp"
#include "engine/DepthSort.hpp"
#include "engine/SFMLManager.hpp"
#include "engine/Sprite.hpp"

#include <algorithm>
#include <iostream>

namespace
{
constexpr const char* BlackFilterFile = "../media/Sprite/gui/gameover/filtre_noir.png";
constexpr const char* CounterFile = "../media/Sprite/gui/ingame/Compteur.png";
constexpr const char* CountdownFolder = "../media/Sprite/gui/ingame/AnimDebutPartie";

void Draw(const sf::Drawable& drawable)
{
    if (sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow())
        window->draw(drawable);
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

void Map::Load(const std::string& backgroundFile)
{
    vorn::DataManager* data = vorn::DataManager::Instance();

    // The old background shows the image about to be replaced: it goes first.
    m_background.reset();
    if (!data->ReplaceImage("bgMap", backgroundFile))
        std::cout << "Error while loading background!" << std::endl;
    if (!data->HasImage("blackFilter") && !data->LoadImage("blackFilter", BlackFilterFile))
        std::cout << "Error while loading black filter!" << std::endl;
    if (!data->HasImage("compteurScoreIngame") && !data->LoadImage("compteurScoreIngame", CounterFile))
        std::cout << "Error while loading compteur!" << std::endl;
    if (!data->HasAnimation("AnimDebutPartie") && !data->LoadAnimation(CountdownFolder))
        std::cout << "Error while loading animation 3 2 1 gulp!" << std::endl;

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

void Map::Draw()
{
    if (m_background)
        ::Draw(*m_background);
    if (m_scene.empty())
        return;
    for (vorn::Sprite* sprite : m_scene)
        ::Draw(*sprite);
    vorn::SortByDepth(m_scene);
}

void Map::DrawCounter()
{
    if (!m_counter)
        return;
    const sf::IntRect rect = m_counter->getTextureRect();
    m_counter->setPosition(400.f - static_cast<float>(rect.width) * 0.5f,
                           30.f - static_cast<float>(rect.height) * 0.5f);
    ::Draw(*m_counter);
}

void Map::DrawBlackFilter()
{
    if (m_blackFilter)
        ::Draw(*m_blackFilter);
}

void Map::Add(vorn::Sprite* sprite)
{
    if (sprite != nullptr)
        m_scene.push_back(sprite);
}

void Map::Remove(vorn::Sprite* sprite)
{
    const auto found = std::find(m_scene.begin(), m_scene.end(), sprite);
    if (found != m_scene.end())
        m_scene.erase(found);
}

void Map::StopAnimations()
{
    for (vorn::Sprite* sprite : m_scene)
        if (vorn::AnimationPlayer* player = sprite->GetPlayer())
            player->playing = false;
}

void Map::ReleaseDrawables()
{
    m_background.reset();
    m_blackFilter.reset();
    m_counter.reset();
}
