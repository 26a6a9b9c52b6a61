/*
 * Loads scene and template JSON from a temporary asset folder and checks the objects, fields and
 * references that come out, or the error message. The fixture registers a sample component, a
 * record and an enumeration, and the asset database is built on that registry. Each test writes
 * its files, loads them and then reads the scene, the log or the message. Loading and creation are
 * separate steps: components from a scene file get their creation call once the world starts,
 * while a template instantiated in a started world gets it inside the call.
 */
#include "platform/assets/SceneFile.h"

#include <gtest/gtest.h>

#include <limits>

#include "TempDir.h"
#include "TestWorld.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Template.h"
#include "platform/base/EnumTable.h"

namespace tiedown {
namespace {

// Stands in for the game's bus messages (the platform knows no game types): an enumeration
// stored by number whose table ends with StartRide.
enum class Message : std::int32_t { None = 0, Home = 10, StartRide = 300 };

}  // namespace

// The unnamed namespace is closed around this specialisation because it has to stand in a
// namespace that encloses the template itself. It must also come before the first use of the
// table, in the fixture's constructor.
template <>
struct EnumTable<Message> {
  // The values have gaps, so a number can lie between the first and last member and still name
  // none.
  static constexpr EnumMember<Message> members[] = {
      {Message::None, "None"}, {Message::Home, "Home"}, {Message::StartRide, "StartRide"}};
};

namespace {

// A plain record, not a component: it appears in files only as an element of Probe's `slots`,
// which puts a reference inside a list and shows that nested references are wired too.
struct Slot {
  int amount = 0;
  Ref<Transform> where;
};

/// A component with one field of every kind the files use; records its creation step.
struct Probe : Behaviour {
  bool flag = false;
  int count = 3;
  float speed = 1.5f;
  std::string label;
  Vec3 offset{};
  Message message = Message::None;
  Ref<SceneObject> target;
  Ref<Probe> peer;
  std::vector<Slot> slots;
  // Written in a file as an asset path such as "templates/b.json", unlike the "#id" form of the
  // references above.
  TemplateRef spawn;

  std::vector<std::string>* journal = nullptr;
  // Shared by all probes because the loader makes the instances itself; the entries stand in the
  // order of the creation calls. It outlives a test, so the fixture clears it.
  static inline std::vector<std::string> created;
  // Adds "Alpha->Beta" when `peer` is set and just "Beta" when it is not. Reading the peer's name
  // here proves that references are already wired when creation runs.
  void HandleCreate() override {
    created.push_back(GetSceneObject().Name() + (peer ? "->" + peer->GetSceneObject().Name() : ""));
  }
};

class SceneFileTest : public ::testing::Test {
 protected:
  // Messages show paths from the folder's own name on: with this root, "scenes/test.json" is
  // reported as "assets/scenes/test.json".
  SceneFileTest() : assets(dir.Path() / "assets", registry) {
    // The registered names are the ones used in messages ("unknown field \"amont\" of Slot") and,
    // for components, as "type" in the files. Slot and Message are registered ahead of Probe,
    // whose fields use them.
    registry.Record<Slot>("Slot").Field("amount", &Slot::amount).Field("where", &Slot::where);
    registry.Enum<Message>("Message");
    registry.Component<Probe>("Probe")
        .Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("message", &Probe::message)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("slots", &Probe::slots)
        .Field("spawn", &Probe::spawn);
    // Sends the loader's warnings to the world's log, where the enumeration test reads them.
    assets.SetLog(&world.services().log);
    // Needed for every load of a Template, including the ones that a `spawn` field causes.
    RegisterTemplateLoader(assets);
    Probe::created.clear();
  }

  // Writes the same file again on each call, so one test can load many texts in turn. The text is
  // written as given, valid or not.
  Result<void> Load(const std::string& text) {
    dir.Write("assets/scenes/test.json", text);
    return LoadSceneFile("scenes/test.json", world.scene(), assets);
  }

  // The order of these members matters: `assets` is constructed from `dir` and `registry`, so both
  // must be declared before it.
  test::TempDir dir;
  ComponentRegistry registry;
  AssetDatabase assets;
  test::TestWorld world;
};

TEST_F(SceneFileTest, ReadsEveryFieldKindAndRewiresReferences) {
  // Object "a" refers to "b" before "b" appears, so references can be resolved only after every
  // object exists. "#b" gives the object for `target` and its transform for `where`, while
  // "#b/Probe" names a component. The speed is written as the whole number 2, which a float field
  // accepts.
  auto loaded = Load(R"({"objects": [
    {"id": "a", "name": "Alpha", "position": [1, 2, 3], "components": [
      {"type": "Probe", "flag": true, "count": 7, "speed": 2, "label": "hi", "offset": [0, 1, 0],
       "message": 10, "target": "#b", "peer": "#b/Probe", "slots": [{"amount": 2, "where": "#b"}]}]},
    {"id": "b", "name": "Beta", "parent": "#a", "active": false, "components": [{"type": "Probe"}]}
  ]})");
  ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
  auto alpha = world.scene().Find("Alpha");
  auto beta = world.scene().Find("Beta");
  ASSERT_TRUE(alpha && beta);
  auto probe = alpha->GetComponent<Probe>();
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->count, 7);
  EXPECT_FLOAT_EQ(probe->speed, 2.0f);
  EXPECT_EQ(probe->label, "hi");
  EXPECT_EQ(probe->offset, Vec3(0, 1, 0));
  EXPECT_EQ(probe->message, Message::Home);
  EXPECT_TRUE(probe->target == beta);
  EXPECT_TRUE(probe->peer == beta->GetComponent<Probe>());
  ASSERT_EQ(probe->slots.size(), 1u);
  EXPECT_EQ(probe->slots[0].amount, 2);
  // Compares addresses: the reference must lead to Beta's own transform, not to one with equal
  // values.
  EXPECT_EQ(&probe->slots[0].where.Get(), &beta->GetTransform());
  EXPECT_EQ(beta->GetTransform().Parent(), &alpha->GetTransform());
  EXPECT_EQ(alpha->GetTransform().Position(), Vec3(1, 2, 3));
  EXPECT_FALSE(beta->IsActiveInTree());

  // Creation waits for Start; the inactive object's component waits for activation.
  EXPECT_TRUE(Probe::created.empty());
  world.Start();
  // Only Alpha's probe has been created, yet its peer is already set: wiring does not depend on
  // the peer's own creation.
  EXPECT_EQ(Probe::created, std::vector<std::string>{"Alpha->Beta"});
  // Activation runs the delayed creation at once, without a frame in between.
  beta->SetActive(true);
  EXPECT_EQ(Probe::created.back(), "Beta");
}

// The registry knows an enumeration's members from its table, the last one included; a
// number that names none is kept, with a warning.
TEST_F(SceneFileTest, UnknownEnumerationValueIsKeptWithAWarning) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "message": 999}]},
                                   {"name": "B", "components": [{"type": "Probe", "message": 300}]}]})")
                  .Ok());
  // Compared as an int because no member stands for 999. The enumeration has a fixed 32-bit
  // underlying type, so it can hold the number.
  EXPECT_EQ(static_cast<int>(world.scene().Find("A")->GetComponent<Probe>()->message), 999);
  EXPECT_EQ(world.scene().Find("B")->GetComponent<Probe>()->message, Message::StartRide);
  // The list must match exactly, so the 300 in object B may not cause a warning of its own.
  EXPECT_EQ(world.log().Texts(LogLevel::Warning),
            std::vector<std::string>{"assets/scenes/test.json: /objects/0/components/0/message: 999 names no member "
                                     "of Message; kept as a number"});
}

// Every malformed file gives one message naming the file, the JSON pointer and what was
// expected, and adds nothing to the scene.
TEST_F(SceneFileTest, MalformedFilesGiveOneClearMessage) {
  struct Case {
    const char* what;
    std::string text;
    // The expected start of the message; anything after it is not compared. This lets the nesting
    // case list only the first part of a very long pointer.
    const char* message;
  };
  // The pointer names the place where the problem shows: the second of two equal ids, the element
  // /1 of a vector, the index of the object that is wrong. In the last case the text is 13
  // characters long, so the parser fails at column 14, just past the end, while waiting for
  // /objects/0.
  const Case cases[] = {
      {"unknown component type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/type: unknown component type \"Nope\""},
      {"unknown field", R"({"objects": [{"components": [{"type": "Probe", "colour": 1}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/colour: unknown field \"colour\" of Probe"},
      {"wrong value type", R"({"objects": [{}, {"components": [{"type": "Probe", "speed": "fast"}]}]})",
       "assets/scenes/test.json: /objects/1/components/0/speed: expected a number, got \"fast\""},
      {"fraction in an int", R"({"objects": [{"components": [{"type": "Probe", "count": 1.5}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/count: expected a whole number, got 1.5"},
      {"wrong vector shape", R"({"objects": [{"position": [1, 2]}]})",
       "assets/scenes/test.json: /objects/0/position: expected [x, y, z], got [1,2]"},
      {"wrong record field", R"({"objects": [{"components": [{"type": "Probe", "slots": [{"amount": true}]}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/slots/0/amount: expected a whole number, got true"},
      {"dangling reference", R"({"objects": [{"components": [{"type": "Probe", "target": "#ghost"}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/target: no object with id \"ghost\" in this file"},
      {"reference to a missing component",
       R"({"objects": [{"id": "a", "components": [{"type": "Probe", "peer": "#b"}]}, {"id": "b"}]})",
       "assets/scenes/test.json: /objects/0/components/0/peer: object \"b\" has no Probe"},
      {"not a reference", R"({"objects": [{"components": [{"type": "Probe", "target": "b"}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/target: expected a reference \"#objectId\" or "
       "\"#objectId/ComponentType\", got \"b\""},
      {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
       "assets/scenes/test.json: /objects/1/id: duplicate id \"a\""},
      {"parent cycle", R"({"objects": [{"id": "a", "parent": "#b"}, {"id": "b", "parent": "#a"}]})",
       "assets/scenes/test.json: /objects/0/parent: parent chain of \"a\" loops back on itself"},
      {"unknown object key", R"({"objects": [{"nmae": "x"}]})",
       "assets/scenes/test.json: /objects/0/nmae: unknown key \"nmae\" of an object"},
      {"no object list", R"({"things": []})",
       "assets/scenes/test.json: /things: unknown key \"things\"; a file holds \"objects\""},
      {"missing template", R"({"objects": [{"components": [{"type": "Probe", "spawn": "templates/none.json"}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/spawn: assets/templates/none.json: cannot open: no such file"},
      {"template path leaving the folder",
       R"({"objects": [{"components": [{"type": "Probe", "spawn": "../secret.json"}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/spawn: asset path \"../secret.json\" must be relative to "
       "the asset folder, without \"..\""},
      {"unknown field of a record", R"({"objects": [{"components": [{"type": "Probe", "slots": [{}, {"amont": 1}]}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/slots/1/amont: unknown field \"amont\" of Slot"},
      {"vector element beyond a float", R"({"objects": [{"position": [0, 1e39, 0]}]})",
       "assets/scenes/test.json: /objects/0/position/1: number 1e+39 is beyond the range of a float"},
      {"number beyond a double", R"({"objects": [{"components": [{"type": "Probe", "speed": 1e400}]}]})",
       "assets/scenes/test.json: /objects/0/components/0/speed: invalid JSON: number overflow parsing '1e400'"},
      {"nesting beyond the bound", R"({"objects": [{"components": [{"type": "Probe", "label": )" +
                                       std::string(300, '[') + "]}]}]}",
       "assets/scenes/test.json: /objects/0/components/0/label/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"},
      {"invalid JSON", R"({"objects": [)", "assets/scenes/test.json: /objects/0: invalid JSON: parse error at line 1, column 14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto loaded = Load(c.text);
    ASSERT_FALSE(loaded.Ok());
    EXPECT_EQ(loaded.ErrorMessage().substr(0, std::string(c.message).size()), c.message);
    // One world serves all cases, so an object left behind by any earlier case would also show
    // here.
    EXPECT_EQ(world.scene().ObjectCount(), 0u);
  }
}

// Numbers are checked against the field's range before they are converted: an int field takes
// exactly the 32-bit range, whatever way the number is written, and a float field refuses what
// would round to infinity.
TEST_F(SceneFileTest, NumbersFitTheirFieldOrAreRefused) {
  struct Case {
    const char* field;
    const char* number;
    const char* refusal;  // null: loads
  };
  // The int cases stand on both sides of each limit: 2147483647 loads and 2147483648 does not.
  // 2^64 fits no 64-bit integer, so it is read as a double and shown as 1.8446744073709552e+19.
  // -3.4028235e38 lies slightly beyond the largest float but still rounds to it, so it loads.
  // 4294967306 is 2^32 + 10: cut to 32 bits it would become 10, a valid Home, so it has to be
  // refused before conversion.
  const Case cases[] = {
      {"count", "2147483647", nullptr},
      {"count", "-2147483648", nullptr},
      {"count", "2147483647.0", nullptr},
      {"count", "-2.147483648e9", nullptr},
      {"count", "2147483648", "number 2147483648 is out of range (-2147483648 to 2147483647)"},
      {"count", "-2147483649", "number -2147483649 is out of range (-2147483648 to 2147483647)"},
      {"count", "2147483648.0", "number 2147483648.0 is out of range"},
      {"count", "-2147483649.0", "number -2147483649.0 is out of range"},
      {"count", "1e30", "number 1e+30 is out of range"},
      {"count", "-1e30", "number -1e+30 is out of range"},
      {"count", "9223372036854775808", "number 9223372036854775808 is out of range"},
      {"count", "18446744073709551616", "number 1.8446744073709552e+19 is out of range"},
      {"speed", "3.4028234663852886e38", nullptr},
      {"speed", "-3.4028235e38", nullptr},
      {"speed", "3.5e38", "number 3.5e+38 is beyond the range of a float"},
      {"speed", "-1e300", "number -1e+300 is beyond the range of a float"},
      {"message", "4294967306", "enumeration value 4294967306 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.number);
    // The number is pasted in as text, so the parser sees the exact spelling, such as
    // "2147483647.0". The raw string ends with the opening quote of the field name.
    auto loaded = Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Probe", ")") + c.field +
                       "\": " + c.number + "}]}]}");
    if (!c.refusal) {
      ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
      continue;
    }
    ASSERT_FALSE(loaded.Ok());
    // Puts the file and the pointer in front of the refusal: "assets/scenes/test.json:
    // /objects/0/components/0/count: number 1e+30 is out of range".
    const std::string expected = std::string("assets/scenes/test.json: /objects/0/components/0/") + c.field + ": " + c.refusal;
    EXPECT_EQ(loaded.ErrorMessage().substr(0, expected.size()), expected);
  }
  // The table shows only that the lowest int is accepted; this checks that it also arrives
  // unchanged. The name "Low" keeps Find from returning an "A" of an earlier load.
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Low", "components": [{"type": "Probe", "count": -2147483648}]}]})").Ok());
  EXPECT_EQ(world.scene().Find("Low")->GetComponent<Probe>()->count, std::numeric_limits<int>::min());
}

// A message shows the start of a wrong value, cut between characters, whatever its size.
TEST_F(SceneFileTest, WrongValuesAreShownShortAndCutBetweenCharacters) {
  std::string longList = "[";
  // Each element takes 12 bytes in UTF-8, eight of them for the four two-byte characters, so the
  // list is about 1.2 million bytes long.
  for (int i = 0; i < 100000; ++i) longList += "\"\u00e9\u00e9\u00e9\u00e9\", ";
  // Every element before it ends in a comma, so a last value is needed to keep the JSON valid and
  // reach the check of the value's type.
  longList += "0]";
  auto loaded = Load(R"({"objects": [{"components": [{"type": "Probe", "label": )" + longList + "}]}]}");
  ASSERT_FALSE(loaded.Ok());
  const std::string& message = loaded.ErrorMessage();
  // The limit covers the whole message, with file name and pointer, not just the part of the value
  // shown.
  EXPECT_LT(message.size(), 160u) << message;
  EXPECT_TRUE(message.ends_with("...")) << message;
  // dump() throws on invalid UTF-8, so a cut through the middle of a two-byte character would fail
  // here.
  EXPECT_NO_THROW((void)Json(message).dump()) << "the message is valid UTF-8";
}

TEST_F(SceneFileTest, MissingSceneFileIsAnError) {
  // Calls the loader directly, because the fixture's Load would write the file first.
  auto loaded = LoadSceneFile("scenes/absent.json", world.scene(), assets);
  ASSERT_FALSE(loaded.Ok());
  EXPECT_EQ(loaded.ErrorMessage(), "assets/scenes/absent.json: cannot open: no such file");
}

TEST_F(SceneFileTest, TemplatesThatNameEachOtherAreRefused) {
  dir.Write("assets/templates/a.json", R"({"objects": [{"components": [{"type": "Probe", "spawn": "templates/b.json"}]}]})");
  dir.Write("assets/templates/b.json", R"({"objects": [{"components": [{"type": "Probe", "spawn": "templates/a.json"}]}]})");
  // Loading a.json needs b.json for its `spawn` field, and that needs a.json again while it is
  // still being loaded. Without the refusal this would never end.
  auto loaded = assets.Load<Template>("templates/a.json");
  ASSERT_FALSE(loaded.Ok());
  EXPECT_NE(loaded.ErrorMessage().find("\"templates/a.json\" refers back to itself"), std::string::npos)
      << loaded.ErrorMessage();
}

TEST_F(SceneFileTest, TemplateNeedsOneRoot) {
  // Neither object has a parent, so both are roots. More than one object is fine as long as the
  // others hang below the root, as in pair.json below.
  dir.Write("assets/templates/two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  auto loaded = assets.Load<Template>("templates/two.json");
  ASSERT_FALSE(loaded.Ok());
  EXPECT_EQ(loaded.ErrorMessage(),
            "assets/templates/two.json: /objects: a template has exactly one root object, found 2");
}

TEST_F(SceneFileTest, InstantiateMakesAFreshCopyAndRunsCreationInsideTheCall) {
  // Root and child refer to each other, so a copy has references to rewire in both directions.
  dir.Write("assets/templates/pair.json", R"({"objects": [
    {"id": "root", "name": "Pair", "position": [0, 5, 0], "components": [{"type": "Probe", "peer": "#child"}]},
    {"id": "child", "name": "Child", "parent": "#root", "components": [{"type": "Probe", "target": "#root"}]}
  ]})");
  auto source = assets.Load<Template>("templates/pair.json");
  ASSERT_TRUE(source.Ok()) << source.ErrorMessage();
  EXPECT_EQ(source.Value()->Name(), "Pair");
  EXPECT_TRUE(assets.Load<Template>("templates/pair.json").Value() == source.Value()) << "one object per path";
  // Creation is held back until the world starts, so the start has to come before Instantiate for
  // creation to run inside the call.
  world.Start();

  auto first = Instantiate(world.scene(), *source.Value());
  // Exactly two entries, root first: neither loading the template nor starting the world ran
  // creation on the template's own objects.
  EXPECT_EQ(Probe::created, (std::vector<std::string>{"Pair->Child", "Child"}));
  auto second = Instantiate(world.scene(), *source.Value());
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first == second);
  // Reached through the second copy's transform, not by name, because the first copy has a "Child"
  // too. A reference still pointing into the template or the first copy would fail the two checks
  // below.
  auto secondChild = second->GetTransform().Child(0).GetSceneObject().GetComponent<Probe>();
  EXPECT_TRUE(second->GetComponent<Probe>()->peer == secondChild) << "references point into the copy";
  EXPECT_TRUE(secondChild->target == second);
  EXPECT_EQ(second->GetTransform().Position(), Vec3(0, 5, 0));
}

}  // namespace
}  // namespace tiedown
