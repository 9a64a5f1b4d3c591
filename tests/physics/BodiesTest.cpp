/*
 * Pins down how physics bodies report shape, radius, position and speed, how sensors react to
 * events, and how the registry tracks both. Moving bodies and sensors enter the registry's counts
 * when constructed and leave on destruction, so the tests compare counts with values held by the
 * fixture instead of with fixed numbers. Joining a category is a separate step, which needs the
 * category to exist first. Sensor events are delivered by calling HandleEvent directly, so no
 * world step is needed to see which flags a contact or pointer code sets.
 */
#include "physics/PhysicsTestSupport.hpp"

#include "physics/CColor_Sensor.hpp"
#include "physics/CSensor_Gui.hpp"

#include <cmath>
#include <memory>

namespace
{

using physics_test::RegistryTest;

const CBounding_Circle kCircle30(30.f, 0.f, 0.f);
// Each corner lies at a distance of sqrt(2) from the origin, which is the radius expected of a
// body with this shape alone.
const CConvex_Shape kSquare({{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}});

class Bodies : public RegistryTest
{
};

TEST_F(Bodies, BaseAnswersTheDefaultTable)
{
    // The base stores a position but no activity: SetActive(true) has no effect on what IsActive
    // answers. The other getters give neutral values that derived bodies replace.
    CPhysic_Object base;
    base.position = sf::Vector2f(4.f, 5.f);
    base.SetActive(true);
    // Starts as null because GetCircle reports through this reference; a base without a circle
    // must not leave a pointer in it.
    const CBounding_Circle* circle = nullptr;
    base.GetCircle(circle);
    EXPECT_EQ(circle, nullptr);
    EXPECT_EQ(base.GetShapeType(), SHAPE_NONE_SENSOR);
    EXPECT_EQ(base.GetRadius(), 0.f);
    EXPECT_FALSE(base.IsActive());
    EXPECT_EQ(base.GetSpeed(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(base.GetPosition(), sf::Vector2f(4.f, 5.f));
    EXPECT_EQ(base.GetMaxSpeed(), 0.f);
    EXPECT_EQ(base.GetTypeName(), "PhysicObject");
    EXPECT_EQ(base.category, CATEGORY_NONE);
}

TEST_F(Bodies, MovingBodyStartsWithItsCircleOnItsPosition)
{
    // After the shape come maximum speed, angle, x, y and the two velocity parts. The template's
    // centre (7, 7) is deliberately different from (100, 200), to show that the body's position
    // replaces it.
    CDynamic_Object body(CBounding_Circle(30.f, 7.f, 7.f), 35.f, 0.f, 100.f, 200.f, 3.f, -4.f);
    EXPECT_EQ(body.GetShapeType(), SHAPE_CIRCLE);
    EXPECT_EQ(body.GetRadius(), 30.f);
    const CBounding_Circle* circle = nullptr;
    body.GetCircle(circle);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->centreX, 100.f);
    EXPECT_EQ(circle->centreY, 200.f);
    EXPECT_EQ(body.GetSpeed(), sf::Vector2f(3.f, -4.f));
    EXPECT_EQ(body.GetMaxSpeed(), 35.f);
    EXPECT_TRUE(body.IsActive());
    EXPECT_EQ(body.category, CATEGORY_NONE);
    EXPECT_EQ(body.GetTypeName(), "DynamicObject");
    // Construction alone registers the body, so the count rises by one although no category has
    // been joined.
    EXPECT_EQ(registry().GetDynamicCount(), m_dynamicsBefore + 1);
    EXPECT_TRUE(Members(CATEGORY_CREATURE).empty()); // joins no category by itself
}

TEST_F(Bodies, ShapeKindCodes)
{
    // The shape code depends on which kinds are attached, not on how many times. A circle on a
    // circle stays a circle, while a circle on a polygon gives the combined code, which further
    // attachments leave unchanged.
    CDynamic_Object circleBody(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    circleBody.AttachCircle(CBounding_Circle(12.f, 0.f, 0.f));
    EXPECT_EQ(circleBody.GetShapeType(), SHAPE_CIRCLE) << "a second circle replaces the first (not 102)";
    EXPECT_EQ(circleBody.GetRadius(), 12.f);

    CDynamic_Object convexBody(kSquare, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    EXPECT_EQ(convexBody.GetShapeType(), SHAPE_CONVEX);
    // A polygon's radius is the distance to its farthest vertex, here sqrt(1 + 1).
    EXPECT_FLOAT_EQ(convexBody.GetRadius(), std::sqrt(2.f));
    convexBody.AttachCircle(kCircle30);
    EXPECT_EQ(convexBody.GetShapeType(), SHAPE_CONVEX_AND_CIRCLE);
    convexBody.AttachCircle(kCircle30);
    EXPECT_EQ(convexBody.GetShapeType(), SHAPE_CONVEX_AND_CIRCLE);
    convexBody.AttachConvex(kSquare);
    EXPECT_EQ(convexBody.GetShapeType(), SHAPE_CONVEX_AND_CIRCLE);
}

TEST_F(Bodies, BothShapesCountAsNoShapeForRadiusAndPlacement)
{
    // The polygon is placed at (5, 6) with angle 10 during construction, while it is the only
    // shape. The circle attached afterwards keeps its template centre (1, 2), since a body with
    // both shapes places neither.
    CDynamic_Object body(kSquare, 35.f, 10.f, 5.f, 6.f, 0.f, 0.f);
    body.AttachCircle(CBounding_Circle(8.f, 1.f, 2.f));
    ASSERT_EQ(body.GetShapeType(), SHAPE_CONVEX_AND_CIRCLE);
    EXPECT_EQ(body.GetRadius(), 0.f);

    // Position and angle are changed so that a shape following the body would be noticed. Neither
    // UpdateShape nor Update may carry these values over to the circle or the polygon.
    body.position = sf::Vector2f(50.f, 60.f);
    body.angle = 45.f;
    body.UpdateShape();
    body.Update(1.f);
    const CBounding_Circle* circle = nullptr;
    const CConvex_Shape* convex = nullptr;
    body.GetCircle(circle);
    body.GetConvex(convex);
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(circle->centreX, 1.f);
    EXPECT_EQ(convex->position, sf::Vector2f(5.f, 6.f));
    EXPECT_EQ(convex->angle, 10.f);
}

TEST_F(Bodies, UpdateMovesByVelocityAndCarriesTheShape)
{
    CDynamic_Object body(kCircle30, 35.f, 0.f, 10.f, 20.f, 100.f, -50.f);
    body.SetActive(false); // inactive bodies still move
    // Position grows by velocity times the step: 10 + 100 * 0.5 = 60 and 20 - 50 * 0.5 = -5. The
    // circle's centre must follow in the same call.
    body.Update(0.5f);
    EXPECT_EQ(body.position, sf::Vector2f(60.f, -5.f));
    const CBounding_Circle* circle = nullptr;
    body.GetCircle(circle);
    EXPECT_EQ(circle->centreX, 60.f);
    EXPECT_EQ(circle->centreY, -5.f);

    body.velocity = sf::Vector2f(1000.f, 0.f); // never clamped to maxSpeed
    // Continues from x = 60, so one second at 1000 gives 1060 although the maximum speed is 35.
    body.Update(1.f);
    EXPECT_EQ(body.position.x, 1060.f);

    // A maximum speed of 0 does not hold the body back either: (1, 2) plus velocity (2, 2) gives
    // (3, 4). The polygon also takes over the body's angle of 30.
    CDynamic_Object convexBody(kSquare, 0.f, 30.f, 1.f, 2.f, 2.f, 2.f);
    convexBody.Update(1.f);
    const CConvex_Shape* convex = nullptr;
    convexBody.GetConvex(convex);
    EXPECT_EQ(convex->position, sf::Vector2f(3.f, 4.f));
    EXPECT_EQ(convex->angle, 30.f);
}

TEST_F(Bodies, SensorReportsItsSensingPointAndNeverMoves)
{
    // The owner moves at 200 so that the sensor's zero speed, checked after the owner is set,
    // proves that it does not pass on its owner's motion.
    CDynamic_Object owner(kCircle30, 250.f, 0.f, 0.f, 0.f, 200.f, 0.f);
    CSensor_Object sensor;
    EXPECT_EQ(registry().GetSensorCount(), m_sensorsBefore + 1);
    EXPECT_EQ(sensor.GetShapeType(), SHAPE_NONE_SENSOR);
    EXPECT_EQ(sensor.GetRadius(), 0.f);
    EXPECT_TRUE(sensor.IsActive());

    sensor.SetCircle(CBounding_Circle(80.f, 3.f, 4.f));
    EXPECT_EQ(sensor.GetShapeType(), SHAPE_CIRCLE);
    EXPECT_EQ(sensor.GetRadius(), 80.f);
    sensor.owner = &owner;
    sensor.position = sf::Vector2f(100.f, 100.f);
    sensor.offset = sf::Vector2f(-20.f, -20.f);
    // GetPosition adds the offset to the stored position, 100 - 20 = 80 on both axes. Code that
    // needs the stored point must read the position field instead.
    EXPECT_EQ(sensor.GetPosition(), sf::Vector2f(80.f, 80.f));
    EXPECT_EQ(sensor.GetSpeed(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(sensor.GetMaxSpeed(), 0.f);
    EXPECT_EQ(sensor.GetTypeName(), "SensorObject");

    // Neither call may move the sensor or its circle, even with an owner that has a velocity.
    sensor.Update(1.f);
    sensor.UpdateShape();
    const CBounding_Circle* circle = nullptr;
    sensor.GetCircle(circle);
    EXPECT_EQ(circle->centreX, 3.f) << "a sensor's circle keeps its template's centre";
    EXPECT_EQ(sensor.position, sf::Vector2f(100.f, 100.f));
}

// A creature's sensor (category 10) against a mouth (11) or an eater body (12).
class ColourSensors : public RegistryTest
{
protected:
    void SetUp() override
    {
        // The framework calls only the overriding SetUp, so the base fixture's preparation has to
        // be run from here. The categories are then written straight into the sensors without
        // joining the registry, which is enough because HandleEvent goes by the category number.
        RegistryTest::SetUp();
        creature.category = CATEGORY_COLOR_SENSOR;
        mouth.category = CATEGORY_EATER_MOUTH;
        eaterBody.category = CATEGORY_EATER_BODY;
    }

    CColor_Sensor creature;
    CColor_Sensor mouth;
    CColor_Sensor eaterBody;
};

TEST_F(ColourSensors, StartState)
{
    EXPECT_EQ(creature.colour, COLOUR_NONE);
    EXPECT_FALSE(creature.touching || creature.sameColour || creature.pressed || creature.touchedEaterBody);
    EXPECT_EQ(creature.touchKind, 0);
    EXPECT_EQ(creature.GetTypeName(), "SensorObject");
}

// One event sent to the creature's sensor updates both sides: each records the other's category as
// its touch kind, and both get the same answer to the colour comparison.
TEST_F(ColourSensors, MouthContactMarksBothSensors)
{
    struct Case
    {
        int creatureColour;
        int mouthColour;
        bool same;
    };
    for (const Case c : {Case{2, 2, true}, Case{2, 4, false}, Case{COLOUR_NONE, 2, false}, Case{3, COLOUR_NONE, false}})
    {
        // The sensors are reused from case to case. Without clearing, the match set by the pair 2
        // and 2 would still be standing when 2 is compared with 4.
        creature.ClearFlags();
        mouth.ClearFlags();
        creature.colour = c.creatureColour;
        mouth.colour = c.mouthColour;
        creature.HandleEvent(&mouth, EVENT_CONTACT);
        EXPECT_TRUE(creature.touching);
        EXPECT_TRUE(mouth.touching);
        EXPECT_EQ(creature.touchKind, CATEGORY_EATER_MOUTH);
        EXPECT_EQ(mouth.touchKind, CATEGORY_COLOR_SENSOR);
        EXPECT_EQ(creature.sameColour, c.same) << c.creatureColour << " vs " << c.mouthColour;
        EXPECT_EQ(mouth.sameColour, c.same);
        EXPECT_FALSE(creature.touchedEaterBody);
    }
}

// An eater body has its own flag, apart from the mouth's touching flag. The contact leaves
// touchKind at 0 and writes nothing to the eater body's sensor.
TEST_F(ColourSensors, EaterBodyContactMarksOnlyTheCreature)
{
    creature.HandleEvent(&eaterBody, EVENT_CONTACT);
    EXPECT_TRUE(creature.touchedEaterBody);
    EXPECT_FALSE(creature.touching);
    EXPECT_FALSE(eaterBody.touching || eaterBody.touchedEaterBody);
    EXPECT_EQ(creature.touchKind, 0);
}

TEST_F(ColourSensors, ContactsOutsideTheCreatureRoleChangeNothing)
{
    // The same pair gives a contact when the creature's sensor receives the event; with the roles
    // swapped it is ignored, so the order of receiver and other matters.
    mouth.HandleEvent(&creature, EVENT_CONTACT); // the receiver is not a creature sensor
    CDynamic_Object creatureBody(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    creatureBody.category = CATEGORY_CREATURE;
    creature.HandleEvent(&creatureBody, EVENT_CONTACT); // the other is not an eater sensor
    for (const CColor_Sensor* s : {&creature, &mouth})
        EXPECT_FALSE(s->touching || s->sameColour || s->pressed || s->touchedEaterBody);
}

TEST_F(ColourSensors, MouthCategoryBodyThatIsNoColourSensorIsLeftAlone)
{
    CSensor_Object plainMouth;
    plainMouth.category = CATEGORY_EATER_MOUTH;
    // Gives the creature a real colour, so that the missing match comes from the other object
    // having no colour to compare. The category number alone is enough for the touching flag, but
    // it does not prove that the object is a colour sensor.
    creature.colour = 2;
    creature.HandleEvent(&plainMouth, EVENT_CONTACT);
    EXPECT_TRUE(creature.touching);
    EXPECT_FALSE(creature.sameColour);
}

TEST_F(ColourSensors, PointerCodes)
{
    // Pointer events carry no other object, so the handler has to accept null. Hovering and
    // pressing leave the pressed flag alone; the grab code is what sets it.
    creature.HandleEvent(nullptr, EVENT_POINTER_OVER);
    creature.HandleEvent(nullptr, EVENT_POINTER_PRESS);
    EXPECT_FALSE(creature.pressed);
    creature.HandleEvent(nullptr, EVENT_GRAB);
    EXPECT_TRUE(creature.pressed);
    mouth.HandleEvent(nullptr, EVENT_GRAB); // any colour sensor takes the grab
    EXPECT_TRUE(mouth.pressed);

    // Sets what the grab has not already set, so that every flag is true before ClearFlags is
    // tried.
    creature.touching = creature.sameColour = creature.touchedEaterBody = true;
    creature.touchKind = 11;
    creature.ClearFlags();
    EXPECT_FALSE(creature.touching || creature.sameColour || creature.pressed || creature.touchedEaterBody);
    EXPECT_EQ(creature.touchKind, 11) << "the kind of the last touch is kept";
}

TEST_F(Bodies, MenuSensorKeepsTheLastPointerCode)
{
    CSensor_Gui button;
    EXPECT_EQ(button.pointerState, POINTER_STATE_NONE);
    // The menu sensor reacts to the opposite set of codes from a colour sensor: grab and contact
    // are ignored, while pointer over and press are stored as its state, the newer replacing the
    // older.
    button.HandleEvent(nullptr, EVENT_GRAB);
    button.HandleEvent(nullptr, EVENT_CONTACT);
    EXPECT_EQ(button.pointerState, POINTER_STATE_NONE);
    button.HandleEvent(nullptr, EVENT_POINTER_OVER);
    EXPECT_EQ(button.pointerState, EVENT_POINTER_OVER);
    button.HandleEvent(nullptr, EVENT_POINTER_PRESS);
    EXPECT_EQ(button.pointerState, EVENT_POINTER_PRESS);
}

TEST_F(Bodies, DestroyedBodiesLeaveTheirCategoryAndTheLists)
{
    ASSERT_TRUE(registry().AddCategory(CATEGORY_CREATURE));
    ASSERT_TRUE(registry().AddCategory(CATEGORY_COLOR_SENSOR));
    CDynamic_Object stays(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    // Outlives the inner block, so the test can tell removal of one member from emptying the whole
    // category.
    ASSERT_TRUE(Join(stays, CATEGORY_CREATURE));
    {
        // The end of this block destroys both objects, and their destructors must take them out of
        // their categories and out of the registry's counts.
        CDynamic_Object body(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
        CColor_Sensor sensor;
        ASSERT_TRUE(Join(body, CATEGORY_CREATURE));
        ASSERT_TRUE(Join(sensor, CATEGORY_COLOR_SENSOR));
        EXPECT_EQ(Members(CATEGORY_CREATURE).size(), 2u);
    }
    EXPECT_EQ(Members(CATEGORY_CREATURE), std::vector<const CPhysic_Object*>{&stays});
    EXPECT_TRUE(Members(CATEGORY_COLOR_SENSOR).empty());
    // The one extra moving body is the survivor; the sensor count is back where it began.
    EXPECT_EQ(registry().GetDynamicCount(), m_dynamicsBefore + 1);
    EXPECT_EQ(registry().GetSensorCount(), m_sensorsBefore);
}

TEST_F(Bodies, FailedJoinLeavesCategoryUnsetAndDestructionIsHarmless)
{
    // Held by pointer so that the test chooses the moment of destruction and can check the
    // registry afterwards.
    auto body = std::make_unique<CDynamic_Object>(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    EXPECT_FALSE(Join(*body, CATEGORY_CREATURE)); // category 13 does not exist
    EXPECT_EQ(body->category, CATEGORY_NONE);
    body.reset();
    EXPECT_EQ(registry().GetDynamicCount(), m_dynamicsBefore);
}

TEST_F(Bodies, AfterClearingTheOldCategoryNumberIsHarmless)
{
    ASSERT_TRUE(registry().AddCategory(CATEGORY_CREATURE));
    auto body = std::make_unique<CDynamic_Object>(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    ASSERT_TRUE(Join(*body, CATEGORY_CREATURE));
    // Clearing removes the categories but does not reset the number stored in a body, so this one
    // still names a category it no longer belongs to.
    ASSERT_TRUE(registry().ClearCategories());
    ASSERT_TRUE(registry().AddCategory(CATEGORY_CREATURE)); // the next game's category
    CDynamic_Object next(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    ASSERT_TRUE(Join(next, CATEGORY_CREATURE));
    EXPECT_EQ(body->category, CATEGORY_CREATURE);
    // The stale number now matches the new category. Destruction must remove this body by identity
    // and leave the new member in place.
    body.reset();
    EXPECT_EQ(Members(CATEGORY_CREATURE), std::vector<const CPhysic_Object*>{&next});
}

TEST_F(Bodies, UnrecordedMembershipIsDroppedWhenTheBodyDies)
{
    ASSERT_TRUE(registry().AddCategory(CATEGORY_CREATURE));
    auto body = std::make_unique<CDynamic_Object>(kCircle30, 35.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    // Adding through the registry skips the step in which Join stores the number. The destructor
    // therefore cannot rely on the body's own category to find its membership, or a dangling
    // pointer would stay in the list.
    ASSERT_TRUE(registry().AddToCategory(body.get(), CATEGORY_CREATURE)); // category not stored
    body.reset();
    EXPECT_TRUE(Members(CATEGORY_CREATURE).empty());
}

} // namespace
