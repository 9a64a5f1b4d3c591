/*
 * Checks the physics registry: making and linking categories, joining and leaving them, finding
 * bodies under a point, and releasing everything. The registry is one shared instance, so the base
 * fixture clears its categories before and after each test. A category has to exist before a body
 * can join it, and the point queries look only at members of the category asked for. Member order
 * is checked throughout because it decides ties and the order of results.
 */
#include "physics/PhysicsTestSupport.hpp"

#include "physics/CColor_Sensor.hpp"
#include "physics/CSensor_Gui.hpp"

namespace
{

using physics_test::RegistryTest;

class Registry : public RegistryTest
{
};

TEST_F(Registry, CategoriesAndLinksRefuseMisuse)
{
    // Holds only because SetUp has already cleared the categories; the return value tells whether
    // there was anything to clear.
    EXPECT_FALSE(registry().ClearCategories()) << "nothing to clear";
    EXPECT_FALSE(registry().LinkCategories(10, 11)) << "category 10 does not exist";
    EXPECT_TRUE(registry().AddCategory(10));
    EXPECT_FALSE(registry().AddCategory(10));
    EXPECT_TRUE(registry().LinkCategories(10, 11)) << "the linked category need not exist";
    EXPECT_FALSE(registry().LinkCategories(10, 11));
    EXPECT_TRUE(registry().LinkCategories(10, 10));
    // Links keep the order in which they were made, a refused duplicate adds no second entry, and
    // a category linked to itself is listed like any other.
    EXPECT_EQ(registry().GetGroup(10)->GetLinks(), (std::vector<std::int32_t>{11, 10}));
    EXPECT_TRUE(registry().AddCategory(-7)) << "any integer is a category";
    EXPECT_TRUE(registry().ClearCategories());
    EXPECT_FALSE(registry().HasCategory(10));
    EXPECT_FALSE(registry().HasCategory(-7));
}

TEST_F(Registry, JoiningRecordsTheCategoryOnlyWhenTheBodyGotIn)
{
    CSensor_Gui sensor;
    EXPECT_FALSE(registry().JoinCategory(sensor, CATEGORY_MENU_BUTTON)) << "no such category yet";
    // A refused join must leave the number at -1, or the body would claim a category it is not in.
    EXPECT_EQ(sensor.category, -1);
    ASSERT_TRUE(registry().AddCategory(CATEGORY_MENU_BUTTON));
    EXPECT_TRUE(registry().JoinCategory(sensor, CATEGORY_MENU_BUTTON));
    EXPECT_EQ(sensor.category, CATEGORY_MENU_BUTTON);
    EXPECT_FALSE(registry().JoinCategory(sensor, CATEGORY_MENU_BUTTON)) << "already a member";
    EXPECT_EQ(Members(CATEGORY_MENU_BUTTON), (std::vector<const CPhysic_Object*>{&sensor}));
}

TEST_F(Registry, MembershipRefusesMisuse)
{
    CSensor_Gui a;
    CSensor_Gui b;
    EXPECT_FALSE(registry().AddToCategory(&a, CATEGORY_MENU_BUTTON));
    ASSERT_TRUE(registry().AddCategory(CATEGORY_MENU_BUTTON));
    EXPECT_TRUE(registry().AddToCategory(&a, CATEGORY_MENU_BUTTON));
    EXPECT_FALSE(registry().AddToCategory(&a, CATEGORY_MENU_BUTTON));
    EXPECT_TRUE(registry().AddToCategory(&b, CATEGORY_MENU_BUTTON));
    EXPECT_EQ(Members(CATEGORY_MENU_BUTTON), (std::vector<const CPhysic_Object*>{&a, &b}));

    EXPECT_FALSE(registry().RemoveFromCategory(&a, 99));
    EXPECT_TRUE(registry().RemoveFromCategory(&a, CATEGORY_MENU_BUTTON));
    EXPECT_FALSE(registry().RemoveFromCategory(&a, CATEGORY_MENU_BUTTON));
    EXPECT_TRUE(registry().AddToCategory(&a, CATEGORY_MENU_BUTTON));
    EXPECT_EQ(Members(CATEGORY_MENU_BUTTON), (std::vector<const CPhysic_Object*>{&b, &a})) << "re-joins at the end";
    EXPECT_FALSE(registry().AddToCategory(nullptr, CATEGORY_MENU_BUTTON));
}

// The menu's point query: circles placed at the sensing points, nearest wins, edge included.
class FindBodyAt : public RegistryTest
{
protected:
    void SetUp() override
    {
        // The base SetUp clears all categories, so it has to run before the menu category is
        // added.
        RegistryTest::SetUp();
        ASSERT_TRUE(registry().AddCategory(CATEGORY_MENU_BUTTON));
    }

    CSensor_Gui& Button(float x, float y, float radius)
    {
        // The registry and the returned reference both point at the sensor itself, so it is
        // allocated on its own and stays put when the vector grows.
        buttons.push_back(std::make_unique<CSensor_Gui>());
        CSensor_Gui& button = *buttons.back();
        button.SetCircle(CBounding_Circle(radius, 0.f, 0.f));
        button.position = sf::Vector2f(x, y);
        EXPECT_TRUE(Join(button, CATEGORY_MENU_BUTTON));
        return button;
    }

    std::vector<std::unique_ptr<CSensor_Gui>> buttons;
};

TEST_F(FindBodyAt, MissingCategoryOrEmptySpotFindsNothing)
{
    Button(100.f, 100.f, 10.f);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_COLOR_SENSOR, 100.f, 100.f), nullptr);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 120.f, 100.f), nullptr);
}

TEST_F(FindBodyAt, EdgeOfTheCircleCounts)
{
    CSensor_Gui& button = Button(100.f, 100.f, 10.f);
    // The point is 10 from the centre, equal to the radius, and counts as inside. The next one, at
    // 10.01, does not.
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 110.f, 100.f), &button);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 100.f, 89.99f), nullptr);
}

TEST_F(FindBodyAt, NearestSensingPointWinsAndTheFirstOnTies)
{
    CSensor_Gui& big = Button(100.f, 100.f, 50.f);
    CSensor_Gui& small = Button(130.f, 100.f, 10.f);
    // At x = 125 both circles cover the point, 25 from big and 5 from small, so small wins. At 110
    // the point is 20 from small, outside its radius of 10, which leaves big. At 128 small and
    // twin are both 2 away, and small joined first.
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 125.f, 100.f), &small);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 110.f, 100.f), &big);
    CSensor_Gui& twin = Button(130.f, 100.f, 10.f);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 128.f, 100.f), &small);
    (void)twin;
}

TEST_F(FindBodyAt, UsesTheOffsetAndIgnoresActivity)
{
    CSensor_Gui& button = Button(100.f, 100.f, 10.f);
    // The query measures from position plus offset, so the sensing point is (150, 100) and the old
    // centre, 50 away, finds nothing.
    button.offset = sf::Vector2f(50.f, 0.f);
    button.SetActive(false);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 100.f, 100.f), nullptr);
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 150.f, 100.f), &button);
}

TEST_F(FindBodyAt, SkipsBodiesWithoutACircleAndConvexOnlyBodies)
{
    CSensor_Gui shapeless;
    shapeless.position = sf::Vector2f(100.f, 100.f);
    ASSERT_TRUE(Join(shapeless, CATEGORY_MENU_BUTTON));
    // The square covers the queried point, yet the query tests circles only, so the body stays
    // unfound until one is attached.
    CDynamic_Object convex(CConvex_Shape({{-50.f, -50.f}, {50.f, -50.f}, {50.f, 50.f}, {-50.f, 50.f}}), 0.f, 0.f, 100.f,
                           100.f, 0.f, 0.f);
    ASSERT_TRUE(Join(convex, CATEGORY_MENU_BUTTON));
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 100.f, 100.f), nullptr);

    convex.AttachCircle(CBounding_Circle(5.f, 0.f, 0.f)); // 101: found through its circle
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 100.f, 104.f), &convex);
}

TEST_F(FindBodyAt, AllBodiesUnderThePointComeInMemberOrderWithTheSameRules)
{
    CSensor_Gui& far = Button(100.f, 100.f, 50.f);
    CSensor_Gui& near = Button(130.f, 100.f, 10.f);
    CSensor_Gui& elsewhere = Button(300.f, 100.f, 10.f);
    CSensor_Gui& shifted = Button(60.f, 100.f, 10.f);
    shifted.offset = sf::Vector2f(80.f, 0.f); // sensing point (140, 100): its edge is the point
    shifted.SetActive(false);
    (void)elsewhere;
    // The list is not sorted by distance: far is 30 from the point and still precedes near, which
    // is at 0. The inactive shifted counts too, at exactly its radius of 10.
    EXPECT_EQ(registry().FindBodiesAt(CATEGORY_MENU_BUTTON, 130.f, 100.f),
              (std::vector<CPhysic_Object*>{&far, &near, &shifted}));
    EXPECT_EQ(registry().FindBodyAt(CATEGORY_MENU_BUTTON, 130.f, 100.f), &near);
    EXPECT_TRUE(registry().FindBodiesAt(CATEGORY_MENU_BUTTON, 200.f, 200.f).empty());
    EXPECT_TRUE(registry().FindBodiesAt(CATEGORY_COLOR_SENSOR, 130.f, 100.f).empty());
}

TEST_F(Registry, ReleaseAllForgetsEverythingAndLaterDestructionIsHarmless)
{
    ASSERT_TRUE(registry().AddCategory(CATEGORY_CREATURE));
    auto body = std::make_unique<CDynamic_Object>(CBounding_Circle(30.f, 0.f, 0.f), 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    auto sensor = std::make_unique<CColor_Sensor>();
    ASSERT_TRUE(Join(*body, CATEGORY_CREATURE));
    registry().ReleaseAll();
    EXPECT_FALSE(registry().HasCategory(CATEGORY_CREATURE));
    EXPECT_EQ(registry().GetDynamicCount(), 0u);
    EXPECT_EQ(registry().GetSensorCount(), 0u);
    // The body still carries its creature category number although the registry has dropped both,
    // so destruction has to cope with finding no entry to remove.
    body.reset();
    sensor.reset();
    EXPECT_EQ(registry().GetDynamicCount(), 0u);
}

} // namespace
