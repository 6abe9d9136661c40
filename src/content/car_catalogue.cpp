/*
 * Turns the car list of a JSON file into CarRecords whose tuning is ready to drive with.
 * LoadCarCatalogue walks the list and ReadCar fills one record: the plain fields, then air control
 * and camera, then the base tuning, which the four attributes scale last. One ContentReader goes
 * through all the helpers and keeps the failure, so they return no status; its state is checked at
 * the end, and a failure drops the whole list. PlayerAttributesOf and ZeroTo100Seconds work from a
 * finished record, so their driving figures are those after scaling.
 */
#include "content/car_catalogue.h"

#include <algorithm>

#include "platform/model/model_name_field.h"
#include "platform/storage/content_reader.h"

namespace game {

// Linear in the attribute: a spread of 0.4 gives 0.8 at 0, 1.0 at 50 and 1.2 at 100. The
// difference becomes a float before the division, because in integers it would come out as 0 for
// every attribute from 0 to 100.
float AttributeScale(int attribute, float spread) {
    return 1.0f + spread * static_cast<float>(attribute - 50) / 100.0f;
}

namespace {

// The spreads stated in cars.schema.json.
constexpr float kSpeedTopSpeed = 0.5f;
// Speed moves the engine less than the top speed: at 100 the force is multiplied by 1.2 and the
// top speed by 1.25.
constexpr float kSpeedEngine = 0.4f;
constexpr float kStrengthMass = 0.4f;
constexpr float kComboSteer = 0.4f;
constexpr float kComboGrip = 0.3f;
constexpr float kStaminaSuspension = 0.4f;

// "airControl": how fast the car turns in the air; a car without it does not.
void ReadAirControl(platform::ContentReader& r, const platform::Json& o, const std::string& p,
                    CarRecord& car) {
    const platform::Json* a = r.Object(o, p, "airControl", false);
    // Leaving here keeps both rates at the record's default of 0.
    if (!a)
        return;
    const std::string ap = p + ".airControl";
    r.OnlyKnown(*a, ap, {"pitch", "yaw"});
    car.airPitchRate = r.Float(*a, ap, "pitch", 0.0f, 2000.0f);
    car.airYawRate = r.Float(*a, ap, "yaw", 0.0f, 360.0f);
}

// [distance, height] of a chase view, in metres.
void Pair(platform::ContentReader& r, const platform::Json& o, const std::string& p,
          std::string_view key, glm::vec2& out) {
    if (const platform::Json* v = r.Member(o, p, key, false)) {
        // Starts from the current value, and `out` is written only once the reader accepts the
        // pair, so a refused one leaves the default whole.
        float pair[2] = {out.x, out.y};
        if (r.NumbersValue(*v, p + "." + std::string(key), 0.0f, 80.0f, pair))
            out = {pair[0], pair[1]};
    }
}

// "camera": where the driving cameras sit; each value left out keeps its default.
void ReadCamera(platform::ContentReader& r, const platform::Json& o, const std::string& p,
                CameraTuning& c) {
    const platform::Json* cam = r.Object(o, p, "camera", false);
    if (!cam)
        return;
    const std::string cp = p + ".camera";
    r.OnlyKnown(*cam, cp,
                {"chase", "far", "hood", "orbit", "fieldOfView", "speedFieldOfView",
                 "nitroFieldOfView", "landingShake"});
    Pair(r, *cam, cp, "chase", c.chase);
    Pair(r, *cam, cp, "far", c.far);
    c.hood = r.Vec3(*cam, cp, "hood", -10.0f, 10.0f, c.hood);
    c.orbit = r.Vec3(*cam, cp, "orbit", 0.0f, 360.0f, c.orbit);
    c.fieldOfView = r.Float(*cam, cp, "fieldOfView", 20.0f, 120.0f, c.fieldOfView);
    c.speedFieldOfView = r.Float(*cam, cp, "speedFieldOfView", 0.0f, 60.0f, c.speedFieldOfView);
    c.nitroFieldOfView = r.Float(*cam, cp, "nitroFieldOfView", 0.0f, 60.0f, c.nitroFieldOfView);
    c.landingShake = r.Float(*cam, cp, "landingShake", 0.0f, 5.0f, c.landingShake);
}

// The ranges below hold for the file's base values, and the scaling at the end can go past them: a
// maxSpeedKmh of 500 with Speed 100 ends at 625. Failures stay in `r`, so the returned record
// counts only while r.ok() holds.
CarRecord ReadCar(platform::ContentReader& r, const platform::Json& o, const std::string& p) {
    CarRecord car;
    r.OnlyKnown(o, p,
                {"Name", "Info", "Strength", "Speed", "Combo", "Stamina", "LevelRequired", "Price",
                 "colour", "model", "tuning", "airControl", "camera"});
    car.Name = r.String(o, p, "Name");
    car.Info = r.String(o, p, "Info", std::string());
    car.Strength = r.Int(o, p, "Strength", 0, 100);
    car.Speed = r.Int(o, p, "Speed", 0, 100);
    car.Combo = r.Int(o, p, "Combo", 0, 100);
    car.Stamina = r.Int(o, p, "Stamina", 0, 100);
    car.LevelRequired = r.Int(o, p, "LevelRequired", 0, 96);
    car.Price = r.Int(o, p, "Price", 0, 100000000);
    car.colour = r.Colour(o, p, "colour");
    car.model = platform::ReadModelName(r, o, p);
    ReadAirControl(r, o, p, car);
    ReadCamera(r, o, p, car.camera);
    const platform::Json* t = r.Object(o, p, "tuning");
    // With no base tuning there is nothing to scale, so the attributes are not applied to the
    // defaults either.
    if (!t)
        return car;
    const std::string tp = p + ".tuning";
    r.OnlyKnown(*t, tp,
                {"mass", "engineForce", "brakeForce", "maxSpeedKmh", "maxSteerAngle",
                 "frictionSlip", "suspensionStiffness", "suspensionCompression",
                 "suspensionRelaxation", "maxSuspensionTravel", "wheelRadius", "suspensionDistance",
                 "wheelPositions", "bodySize", "steerFalloffKmh", "steerReturnSpeed"});
    platform::VehicleTuning& tuning = car.tuning;
    car.mass = r.Float(*t, tp, "mass", 100.0f, 20000.0f);
    tuning.engineForce = r.Float(*t, tp, "engineForce", 100.0f, 200000.0f);
    tuning.brakeForce = r.Float(*t, tp, "brakeForce", 100.0f, 200000.0f);
    tuning.maxSpeedKmh = r.Float(*t, tp, "maxSpeedKmh", 10.0f, 500.0f);
    tuning.maxSteerAngle = r.Float(*t, tp, "maxSteerAngle", 5.0f, 60.0f);
    tuning.frictionSlip = r.Float(*t, tp, "frictionSlip", 0.1f, 20.0f);
    tuning.steerFalloffKmh = r.Float(*t, tp, "steerFalloffKmh", 10.0f, 1000.0f);
    tuning.steerReturnSpeed = r.Float(*t, tp, "steerReturnSpeed", 10.0f, 2000.0f);
    tuning.suspensionStiffness = r.Float(*t, tp, "suspensionStiffness", 1.0f, 500.0f);
    tuning.suspensionCompression = r.Float(*t, tp, "suspensionCompression", 0.0f, 50.0f);
    tuning.suspensionRelaxation = r.Float(*t, tp, "suspensionRelaxation", 0.0f, 50.0f);
    tuning.maxSuspensionTravel = r.Float(*t, tp, "maxSuspensionTravel", 0.01f, 2.0f);
    car.wheelRadius = r.Float(*t, tp, "wheelRadius", 0.1f, 2.0f);
    car.suspensionDistance = r.Float(*t, tp, "suspensionDistance", 0.05f, 2.0f);
    car.bodySize = r.Vec3(*t, tp, "bodySize", 0.2f, 20.0f);
    if (const platform::Json* wheels = r.Array(*t, tp, "wheelPositions")) {
        // Counted before the loop, which reads exactly four entries into an array of four. Their
        // order matters, since the index alone says which wheel a position belongs to.
        if (wheels->size() != 4) {
            r.Fail(tp + ".wheelPositions",
                   "needs four wheels (front left, front right, rear "
                   "left, rear right)");
        } else {
            for (std::size_t i = 0; i < 4; ++i) {
                car.wheelPositions[i] = r.Vec3Value(
                    (*wheels)[i], platform::ContentReader::Index(tp + ".wheelPositions", i), -10.0f,
                    10.0f);
            }
        }
    }
    // What the attributes do to the base tuning.
    tuning.maxSpeedKmh *= AttributeScale(car.Speed, kSpeedTopSpeed);
    tuning.engineForce *= AttributeScale(car.Speed, kSpeedEngine);
    // A stronger car is heavier (it shoves hurdles harder) and gets engine and brakes to match,
    // so it accelerates like its base.
    const float strength = AttributeScale(car.Strength, kStrengthMass);
    // One factor on the mass and both forces cancels out in force / mass: Strength 100 turns 1200
    // kg and 6000 N into 1440 kg and 7200 N, still 5 m/s². A change to one of the three lines
    // needs the same change in the others.
    car.mass *= strength;
    tuning.engineForce *= strength;
    tuning.brakeForce *= strength;
    tuning.maxSteerAngle *= AttributeScale(car.Combo, kComboSteer);
    tuning.frictionSlip *= AttributeScale(car.Combo, kComboGrip);
    const float stamina = AttributeScale(car.Stamina, kStaminaSuspension);
    // Stiffness and travel grow together; the compression and relaxation values stay as the file
    // gives them.
    tuning.suspensionStiffness *= stamina;
    tuning.maxSuspensionTravel *= stamina;
    return car;
}

}  // namespace

std::optional<std::vector<CarRecord>> LoadCarCatalogue(const std::string& path,
                                                       std::string* error) {
    platform::ContentReader r(path);
    std::optional<platform::Json> root = platform::ReadContentFile(path, r);
    std::vector<CarRecord> cars;
    if (root) {
        r.OnlyKnown(*root, "$", {"$schema", "cars"});
        if (const platform::Json* list = r.Array(*root, "$", "cars")) {
            if (list->empty()) {
                r.Fail("$.cars", "is empty: the game needs at least one car");
            } else if (list->size() > static_cast<std::size_t>(kMaxCars)) {
                r.Fail("$.cars", std::to_string(list->size()) + " cars, more than the " +
                                     std::to_string(kMaxCars) + " the save file can own");
            }
            // Stops after the first car that fails, and reads none if the list itself was refused
            // above. Cars are added in file order, so a car's place in the file is its index.
            for (std::size_t i = 0; i < list->size() && r.ok(); ++i)
                cars.push_back(ReadCar(r, (*list)[i], platform::ContentReader::Index("$.cars", i)));
        }
    }
    // One check for the file, the list and every car read; cars already read are dropped with the
    // rest. `error` may be null.
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return cars;
}

PlayerAttributes PlayerAttributesOf(const CarRecord& car) {
    PlayerAttributes record;
    record.Name = car.Name;
    record.Info = car.Info;
    record.Strength = car.Strength;
    record.Speed = car.Speed;
    record.Combo = car.Combo;
    record.Stamina = car.Stamina;
    record.LevelRequired = car.LevelRequired;
    record.Price = car.Price;
    // Already scaled, unlike the attributes copied above, so applying Speed to it again would
    // count it twice.
    record.TopSpeedKmh = car.tuning.maxSpeedKmh;
    record.ZeroTo100Seconds = ZeroTo100Seconds(car);
    return record;
}

// Assumes the full engine force all the way, with no drag, wheel slip or top speed. 100 km/h is
// about 27.8 m/s, so 6000 N on 1200 kg gives 5 m/s² and about 5.6 s. The floors keep both
// divisions away from zero: with no engine force the result is about 2778 s, not infinity.
float ZeroTo100Seconds(const CarRecord& car) {
    const float acceleration = car.tuning.engineForce / std::max(1.0f, car.mass);
    return (100.0f / 3.6f) / std::max(0.01f, acceleration);
}

}  // namespace game
