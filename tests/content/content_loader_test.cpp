/*
 * Takes shipped JSON, changes a parsed copy, writes the result to a scratch folder and loads it
 * from there, so the shipped files themselves are left as they are. The tables of Breakage go
 * through ExpectEachRefused, which holds each error line against the file path, the JSON path and
 * the fault text. The other tests load a whole folder or a sound catalogue and look at the levels,
 * cars and errors that come out. GameContent is one shared instance, so its lists can hold entries
 * from an earlier load, and a test that counts them has to clear them first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "content/car_catalogue.h"
#include "content/game_content.h"
#include "level/level_file.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "runs/level_start.h"
#include "services/game_config.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace {

using platform::Json;

// A file that cannot be read fails the test but does not stop it: the text falls back to "{}", and
// text that does not parse becomes an empty object, so the caller still has a value to work on.
Json ShippedJson(const std::string& relative) {
    const std::string path = platform::PathJoin(game::GameConfig::ContentDir(), relative);
    std::optional<std::string> text = platform::ReadFile(path);
    EXPECT_TRUE(text) << path;
    return platform::ParseJson(text.value_or("{}")).value_or(Json::object());
}

// A folder of content files for one test, in the test scene's data folder.
struct ContentFolder {
    // Must stay above dir. Members are initialised in the order they are declared, and dir's
    // initialiser asks the scene for its data path.
    testing_support::TestScene scene;
    std::string dir = platform::PathJoin(scene.dataPath(), "levels");

    // Opening an ofstream does not create folders, so Write would produce nothing without this. A
    // folder that is already there is no error.
    ContentFolder() { std::filesystem::create_directories(dir); }

    // The stream is a temporary that dies at the end of its statement, so the text is flushed and
    // the file closed before the path is returned and a loader opens it. Writing a name a second
    // time replaces the old content, which lets a table of cases share one file name.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = platform::PathJoin(dir, name);
        std::ofstream(path) << text;
        return path;
    }
    std::string WriteJson(const std::string& name, const Json& json) {
        return Write(name, json.dump(2));
    }
};

// One way of breaking a shipped file, and where and how its loader must say so.
struct Breakage {
    // Put into the trace of the running case, so a failed check inside the shared loop says which
    // row it came from.
    const char* what;
    // Changes the parsed file in place. It is a std::function rather than a plain function pointer
    // because the road cases below capture values.
    std::function<void(Json&)> damage;
    // Counts array entries from 0 and starts at "$", the whole file. It is a std::string because
    // the road cases build theirs at run time from the number of pieces.
    std::string path;
    // Looked for anywhere in the line, so a row may give just part of the message, such as "is
    // outside" without the limits.
    std::string fault;
};

// Each breakage of the shipped file `shipped`, written as `name` into `folder`, is refused by
// `load` with one line naming the file, the field's JSON path and the fault.
template <std::size_t N, class Load>
void ExpectEachRefused(ContentFolder& folder, const char* shipped, const char* name,
                       const Breakage (&cases)[N], Load load) {
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, so that the damage of one row does not carry over into the
        // next.
        Json file = ShippedJson(shipped);
        c.damage(file);
        const std::string path = folder.WriteJson(name, file);
        std::string error;
        EXPECT_FALSE(load(path, &error));
        // With a start position of 0, rfind can match only at the very beginning, so this demands
        // a prefix. A missing route in /x/broken.json has to give a line that starts
        // "/x/broken.json: $.route: ". The colon after the path keeps "$.cars" from being
        // satisfied by "$.cars[0]".
        EXPECT_EQ(error.rfind(path + ": " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

// Broken level files, each refused with one line naming the file, the field's JSON path and
// the fault.
TEST(LevelFile, BrokenFilesAreRefusedNamingFileFieldAndFault) {
    // The rows lean on the shape of the shipped level 1: at least two pieces, three tutorial
    // steps, a reward band, gold and silver medals and a scatter area with two kinds. Whoever
    // trims that level has to look at these rows too.
    const Breakage cases[] = {
        {"missing field", [](Json& j) { j.erase("route"); }, "$.route", "is missing"},
        {"mistyped field", [](Json& j) { j["Minutes"] = "one"; }, "$.Minutes",
         "is not a whole number"},
        {"out of range", [](Json& j) { j["Seconds"] = 75; }, "$.Seconds", "75 is outside 0 to 59"},
        {"huge number", [](Json& j) { j["RewardAmount"] = 1e12; }, "$.RewardAmount",
         "is not a whole number"},
        {"unknown piece type", [](Json& j) { j["pieces"][1]["type"] = "tube"; }, "$.pieces[1].type",
         "unknown piece type \"tube\""},
        {"nested mistype", [](Json& j) { j["pieces"][0]["size"][2] = "long"; },
         "$.pieces[0].size[2]", "is not a number"},
        {"misspelt field", [](Json& j) { j["Minuts"] = 1; }, "$.Minuts", "is not a known field"},
        {"empty route", [](Json& j) { j["route"] = Json::array(); }, "$.route", "is empty"},
        {"no finish", [](Json& j) { j["objectives"] = Json::array(); }, "$.objectives", "is empty"},
        {"timed 0:00",
         [](Json& j) {
             // Zero is a legal value for Seconds alone, as the range 0 to 59 in an earlier row
             // shows. It is the three fields together that are refused, so all three are set here
             // whatever the shipped level says, and the fault is reported at Seconds.
             j["isTimeBased"] = true;
             j["Minutes"] = 0;
             j["Seconds"] = 0;
         },
         "$.Seconds", "a timed level needs a clock above 0:00"},
        {"bad colour", [](Json& j) { j["pieces"][0]["colour"] = "red"; }, "$.pieces[0].colour",
         "is not a colour"},
        {"model path", [](Json& j) { j["pieces"][0]["model"] = "../../etc/crate"; },
         "$.pieces[0].model", "is not a model name"},
        {"band upside down", [](Json& j) { j["RewardLevels"][0]["MaxTime"] = 10; },
         "$.RewardLevels[0].MaxTime", "is below MinTime"},
        {"level number", [](Json& j) { j["level"] = 0; }, "$.level", "0 is outside 1 to 96"},
        {"unknown prop kind",
         [](Json& j) {
             // Replaces the whole list, so the bad prop is at index 0 however many props the level
             // ships with. Position and size are filled in to leave the kind as the thing to
             // complain about.
             j["props"] = Json::array(
                 {{{"kind", "catapult"}, {"position", {0, 5, 40}}, {"size", {1, 1, 1}}}});
         },
         "$.props[0].kind", "unknown prop kind \"catapult\""},
        {"tutorial without steps", [](Json& j) { j["tutorial"]["steps"] = Json::array(); },
         "$.tutorial.steps", "is empty"},
        {"misspelt step field", [](Json& j) { j["tutorial"]["steps"][2]["maxSpeeed"] = 5; },
         "$.tutorial.steps[2].maxSpeeed", "is not a known field"},
        {"unknown material", [](Json& j) { j["pieces"][0]["material"] = "marble"; },
         "$.pieces[0].material", "unknown material \"marble\""},
        {"ground of nothing", [](Json& j) { j["ground"]["material"] = "lava"; },
         "$.ground.material", "unknown material \"lava\""},
        {"unknown scenery", [](Json& j) { j["scenery"]["scatter"][0]["kinds"][1] = "castle"; },
         "$.scenery.scatter[0].kinds[1]", "unknown scenery \"castle\""},
        {"scatter area inside out",
         [](Json& j) {
             // Only max is replaced, so this row depends on the min that the shipped area has. The
             // error names the corner as a whole, without an index.
             j["scenery"]["scatter"][0]["max"] = {-500, 10};
         },
         "$.scenery.scatter[0].max", "is not beyond min"},
        {"scatter corner of three numbers",
         [](Json& j) {
             // Three numbers make a position elsewhere in the file, but a scatter corner takes
             // two, so a list of the wrong length has to be refused rather than cut short.
             j["scenery"]["scatter"][0]["min"] = {1, 2, 3};
         },
         "$.scenery.scatter[0].min", "is not two numbers"},
        {"a forest too big to draw", [](Json& j) { j["scenery"]["scatter"][0]["count"] = 50000; },
         "$.scenery.scatter[0].count", "outside 0 to 2000"},
        {"medals out of order", [](Json& j) { j["medals"]["silver"] = j["medals"]["gold"]; },
         "$.medals.silver", "is not slower than gold"},
        {"bronze before silver", [](Json& j) { j["medals"]["bronze"] = 1; }, "$.medals.bronze",
         "is not slower than silver"},
        {"negative medal", [](Json& j) { j["medals"]["gold"] = -3; }, "$.medals.gold",
         "is outside"},
        {"medal named wrong", [](Json& j) { j["medals"]["platinum"] = 10; }, "$.medals.platinum",
         "is not a known field"},
        {"a sky by number", [](Json& j) { j["sky"] = 4; }, "$.sky", "is not a string"},
    };
    ContentFolder folder;
    ExpectEachRefused(folder, "levels/level_01.json", "broken.json", cases,
                      [](const std::string& path, std::string* error) {
                          // Turns the loader's result into a plain bool, which is what lets the
                          // same helper serve both the level and the car loader.
                          return game::LoadLevelFile(path, error).has_value();
                      });
    std::string error;
    // The text ends after a comma inside an open object, so there is no parsed field to name and
    // the error points at the root, "$".
    const std::string notJson = folder.Write("notjson.json", "{ \"level\": 3,");
    EXPECT_FALSE(game::LoadLevelFile(notJson, &error));
    EXPECT_EQ(error.rfind(notJson + ": $: is not JSON", 0), 0u) << error;
    // The string still holds the message of the call before. That one says "is not JSON", so
    // finding "cannot be read" proves that this call wrote its own.
    EXPECT_FALSE(game::LoadLevelFile(folder.dir + "/absent.json", &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// Broken roads and road presets, added to a shipped level as its last piece: each is refused
// naming the point and field at fault, as other pieces are.
TEST(LevelFile, BadRoadsAreRefusedNamingThePointAndField) {
    // The starting point of the road rows: three points 20 apart along z. Each row that goes
    // through the wrapper below spoils its own copy.
    const Json road = {{"type", "road"},
                       {"width", 8},
                       {"points", Json::array({{{"position", {0, 0, 0}}},
                                               {{"position", {0, 0, 20}}},
                                               {{"position", {0, 0, 40}}}})}};
    // The road is pushed onto the end of the list, so its index equals the number of pieces
    // shipped. With five pieces it would be $.pieces[5]. Counting here keeps the paths right when
    // the level gains or loses a piece.
    const std::size_t n = ShippedJson("levels/level_01.json")["pieces"].size();
    const std::string at = "$.pieces[" + std::to_string(n) + "]";
    // Turns a change to one road into a change to the whole level: copy the base road, apply the
    // change, append it. The inner lambda holds road and change by value because it is called long
    // after this one has returned, when the parameter no longer exists.
    auto with = [road](std::function<void(Json&)> change) {
        return [road, change](Json& j) {
            Json r = road;
            change(r);
            j["pieces"].push_back(r);
        };
    };
    const Breakage cases[] = {
        {"one point", with([](Json& r) { r["points"] = Json::array({r["points"][0]}); }),
         at + ".points", "at least two points"},
        {"zero width", with([](Json& r) { r["points"][1]["width"] = 0; }), at + ".points[1].width",
         "is outside"},
        {"bank past upright", with([](Json& r) { r["points"][1]["bank"] = 95; }),
         at + ".points[1].bank", "is outside"},
        {"pipe past a tube", with([](Json& r) { r["points"][2]["pipe"] = 1.5; }),
         at + ".points[2].pipe", "is outside"},
        {"NaN coordinate", with([](Json& r) { r["points"][0]["position"][1] = std::nan(""); }),
         at + ".points[0].position[1]", "is not a number"},
        {"huge coordinate", with([](Json& r) { r["points"][0]["position"][0] = 1e9; }),
         at + ".points[0].position[0]", "is outside"},
        {"a point said twice", with([](Json& r) {
             // The second point is moved onto the first, and the error has to name the later of
             // the two.
             r["points"][1]["position"] = {0, 0, 0};
         }),
         at + ".points[1].position", "on top of the point before it"},
        {"too many points", with([](Json& r) {
             // Counts from 0 to 2000, which makes 2001 points, one more than the message allows.
             // They lie 1 apart, so they do not also run into the rule about a point on top of the
             // one before it.
             r["points"] = Json::array();
             for (int i = 0; i < 2001; ++i)
                 r["points"].push_back({{"position", {0, 0, i}}});
         }),
         at + ".points", "at most 2000"},
        {"preset of no radius", with([](Json& r) {
             // Assigns a whole new object, so the width and points of the base road are gone and
             // the preset is described by its own fields alone.
             r = {{"type", "road"}, {"preset", "loop"}, {"position", {0, 0, 0}}, {"radius", 0}};
         }),
         at + ".radius", "is outside"},
        {"unknown preset", with([](Json& r) {
             // Leaves the radius out as well, yet the error must be about the preset's name.
             r = {{"type", "road"}, {"preset", "corkscrew"}, {"position", {0, 0, 0}}};
         }),
         at + ".preset", "unknown preset \"corkscrew\""},
        {"route names a road that is not there",
         [](Json& j) {
             // Goes without the wrapper, so no road is added. "Road 0 of 0" therefore also relies
             // on the shipped level 1 having no road among its pieces.
             j["route"][0] = {{"road", 0}, {"speed", 40}};
         },
         "$.route[0].road", "names road 0 of 0"},
    };
    ContentFolder folder;
    ExpectEachRefused(folder, "levels/level_01.json", "road.json", cases,
                      [](const std::string& path, std::string* error) {
                          return game::LoadLevelFile(path, error).has_value();
                      });
}

// A folder with broken files and a duplicate loads the rest; every refusal is logged once and
// the level it would have been is simply absent, so a direct start of it says so.
TEST(LevelFile, RefusedFilesLeaveTheRestOfTheCatalogue) {
    ContentFolder folder;
    Json one = ShippedJson("levels/level_01.json");
    // The prefixes a_ to d_ set the order in which the results are expected. The first file to
    // claim level 1 keeps it and the second is refused, and the errors are checked by index below
    // in the same order.
    folder.WriteJson("a_level1.json", one);
    Json copy = one;
    folder.WriteJson("b_level1_again.json", copy);
    Json three = one;
    three["level"] = 3;
    // The number 3 is free, so the empty route is what keeps this file out.
    three["route"] = Json::array();
    folder.WriteJson("c_level3.json", three);
    folder.Write("d_garbage.json", "not json at all");
    // Not a .json file. It must be passed over without an error, or the count of three below would
    // be four.
    folder.Write("notes.txt", "ignored");

    game::GameContent& content = game::GameContent::Instance();
    // The exact counts below need both lists empty, and the instance may still hold what an
    // earlier test loaded.
    content.levels.clear();
    content.errors.clear();
    content.LoadLevelFolder(folder.dir);
    // An ASSERT, because the next line follows the pointer that Level(1) returns. The one on the
    // errors guards the indexes after it in the same way.
    ASSERT_EQ(content.levels.size(), 1u);
    EXPECT_EQ(content.Level(1)->path, folder.dir + "/a_level1.json");
    ASSERT_EQ(content.errors.size(), 3u);
    EXPECT_NE(content.errors[0].find("b_level1_again.json: $.level: level 1 is already given by"),
              std::string::npos);
    EXPECT_NE(content.errors[1].find("c_level3.json: $.route: is empty"), std::string::npos);
    EXPECT_NE(content.errors[2].find("d_garbage.json: $: is not JSON"), std::string::npos);
    for (const std::string& line : content.errors)
        EXPECT_EQ(folder.scene.CountLog(platform::LogLevel::Error, line), 1);

    std::string error;
    // A start by number can only report that the level is absent. The start by path that follows
    // reads the refused file itself, so there the field and the fault come back.
    EXPECT_FALSE(game::PrepareLevelStart({"career", 3, "", false}, &error));
    EXPECT_NE(error.find("level 3 is not in the catalogue"), std::string::npos) << error;
    EXPECT_FALSE(
        game::PrepareLevelStart({"", std::nullopt, folder.dir + "/c_level3.json", false}, &error));
    EXPECT_NE(error.find("c_level3.json: $.route: is empty"), std::string::npos) << error;
    // The same file starts in "time" mode just below, so it is the mode that is refused here and
    // not the file.
    EXPECT_FALSE(game::PrepareLevelStart(
        {"mega", std::nullopt, folder.dir + "/a_level1.json", false}, &error));
    EXPECT_NE(error.find("level 1 is not a mega level"), std::string::npos) << error;
    EXPECT_TRUE(game::PrepareLevelStart(
        {"time", std::nullopt, folder.dir + "/a_level1.json", false}, &error))
        << error;
    EXPECT_TRUE(game::PrepareLevelStart({"career", 1, "", false}, &error)) << error;
}

TEST(CarCatalogue, ShippedCarsFitTheSaveAndDriveDifferently) {
    testing_support::TestScene scene;
    std::string error;
    const auto cars = game::LoadCarCatalogue(
        platform::PathJoin(game::GameConfig::ContentDir(), "cars.json"), &error);
    ASSERT_TRUE(cars) << error;
    EXPECT_GE(cars->size(), 6u);
    // The save keeps one owned flag for each catalogue index, so a car beyond the end of that list
    // would have no flag to record it as bought.
    EXPECT_LE(cars->size(), game::SaveData::DefaultCars().size());
    // A new save owns the first two cars, which therefore cost nothing.
    const std::vector<bool> owned = game::SaveData::DefaultCars();
    EXPECT_TRUE(owned[0] && owned[1]);
    EXPECT_EQ((*cars)[0].Price, 0);
    EXPECT_EQ((*cars)[1].Price, 0);
    // The fastest car by its Speed attribute has the highest top speed, the strongest the
    // largest mass.
    auto by = [&](auto key) {
        // Returns an iterator, so the checks below compare which car it is and not the value. Of
        // equal values the first wins: two cars that tie for the largest mass could fail the check
        // even though one of them is the strongest.
        return std::max_element(cars->begin(), cars->end(),
                                [&](const auto& a, const auto& b) { return key(a) < key(b); });
    };
    EXPECT_EQ(by([](const auto& c) { return c.Speed; }),
              by([](const auto& c) { return c.tuning.maxSpeedKmh; }));
    EXPECT_EQ(by([](const auto& c) { return c.Strength; }),
              by([](const auto& c) { return c.mass; }));
}

TEST(CarCatalogue, AttributesScaleTheBaseTuning) {
    ContentFolder folder;
    Json file = ShippedJson("cars.json");
    // Both test cars are made from the first shipped car with the four attributes set to 50. They
    // differ in Speed and Combo alone, so a difference in the results must come from those two.
    Json car = file["cars"][0];
    for (const char* attribute : {"Strength", "Speed", "Combo", "Stamina"})
        car[attribute] = 50;
    Json fast = car;
    fast["Speed"] = 100;
    fast["Combo"] = 0;
    file["cars"] = Json::array({car, fast});
    std::string error;
    const auto cars = game::LoadCarCatalogue(folder.WriteJson("cars.json", file), &error);
    ASSERT_TRUE(cars) << error;
    const game::CarRecord& base = (*cars)[0];
    const game::CarRecord& quick = (*cars)[1];
    // At 50 the tuning comes through unchanged, so 50 is the neutral middle of the scale.
    EXPECT_FLOAT_EQ(base.tuning.maxSpeedKmh, car["tuning"]["maxSpeedKmh"].get<float>());
    EXPECT_FLOAT_EQ(base.mass, car["tuning"]["mass"].get<float>());
    // A base top speed of 200 km/h would become 250 for the quick car, and an engine force of 5000
    // would become 6000.
    EXPECT_FLOAT_EQ(quick.tuning.maxSpeedKmh, base.tuning.maxSpeedKmh * 1.25f);
    EXPECT_FLOAT_EQ(quick.tuning.engineForce, base.tuning.engineForce * 1.2f);
    // Speed 100 with Combo 0 also costs handling: a base steering angle of 30 would drop to 24,
    // and a friction of 2 to 1.7.
    EXPECT_FLOAT_EQ(quick.tuning.maxSteerAngle, base.tuning.maxSteerAngle * 0.8f);
    EXPECT_FLOAT_EQ(quick.tuning.frictionSlip, base.tuning.frictionSlip * 0.85f);
}

TEST(CarCatalogue, BrokenCataloguesAreRefusedNamingFileFieldAndFault) {
    const Breakage cases[] = {
        {"longer than the save",
         [](Json& j) {
             // Stops once the list holds 18 cars, one more than fit. A catalogue of 8 would get
             // ten copies of its first car.
             while (j["cars"].size() <= 17)
                 j["cars"].push_back(j["cars"][0]);
         },
         "$.cars", "18 cars, more than the 17"},
        {"attribute above 100", [](Json& j) { j["cars"][2]["Speed"] = 101; }, "$.cars[2].Speed",
         "101 is outside 0 to 100"},
        {"attribute below 0", [](Json& j) { j["cars"][1]["Stamina"] = -1; }, "$.cars[1].Stamina",
         "-1 is outside 0 to 100"},
        {"model path", [](Json& j) { j["cars"][1]["model"] = "/tmp/car.glb"; }, "$.cars[1].model",
         "is not a model name"},
        {"negative price", [](Json& j) { j["cars"][3]["Price"] = -500; }, "$.cars[3].Price",
         "-500 is outside 0"},
        {"three wheels", [](Json& j) { j["cars"][0]["tuning"]["wheelPositions"].erase(0); },
         "$.cars[0].tuning.wheelPositions", "needs four wheels"},
        {"no cars", [](Json& j) { j["cars"] = Json::array(); }, "$.cars", "is empty"},
    };
    ContentFolder folder;
    ExpectEachRefused(folder, "cars.json", "cars.json", cases,
                      [](const std::string& path, std::string* error) {
                          return game::LoadCarCatalogue(path, error).has_value();
                      });
    // The game goes on with one plain car.
    game::GameContent& content = game::GameContent::Instance();
    // Reads what the last row of the table left behind, as the rows all write to the same name.
    // The row without cars must therefore stay last. The refusal is looked for at the back of the
    // error list because that list is not cleared here.
    content.LoadCars(folder.dir + "/cars.json");
    EXPECT_EQ(content.cars.size(), 1u);
    EXPECT_EQ(content.errors.back().rfind(folder.dir + "/cars.json: $.cars: is empty", 0), 0u);
}

}  // namespace
