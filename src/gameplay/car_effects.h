#pragma once

#include <array>
#include <vector>

#include "platform/core/behaviour.h"

namespace platform {
class AudioSource;
class MeshRenderer;
class ParticleSystem;
class RigidBody;
class VehicleController;
struct AudioClip;
struct Collision;
}  // namespace platform

namespace game {

class GamePlayManager;

// What the car's sliding, speed and landings look and sound like: tyre smoke from the rear
// wheels and fading skid marks while it slides, a puff and a thump when it lands from a
// flight, a squeal that rises with the sideways slip and wind that rises with speed, sparks
// and a knock as loud as the hit when the body strikes something, a sparkle where a coin was
// taken and streaks behind the car while the nitro burns, and dust behind the rear wheels in
// the colour of a loose surface (dirt, sand, snow, grass) driven over at speed. The skid
// marks are a pool made with the scene and reused oldest first, so driving allocates nothing.
class CarEffects : public platform::Behaviour {
  public:
    std::array<platform::ParticleSystem*, 2> smoke{};  // at the rear wheels
    std::array<platform::ParticleSystem*, 2> dust{};   // at the rear wheels
    platform::ParticleSystem* landingPuff = nullptr;
    std::vector<platform::MeshRenderer*> skidMarks;
    platform::AudioSource* squeal = nullptr;
    platform::AudioSource* wind = nullptr;
    // Plays the landing thump.
    platform::AudioSource* body = nullptr;
    const platform::AudioClip* thump = nullptr;
    const platform::AudioClip* knock = nullptr;
    platform::ParticleSystem* sparks = nullptr;
    // Not on the car: it is moved to each coin taken.
    platform::ParticleSystem* coinSparkle = nullptr;
    std::array<platform::ParticleSystem*, 2> streaks{};
    // Whose nitro burn the streaks show.
    GamePlayManager* director = nullptr;
    // Closing speed, m/s, from which a hit of the body sparks and knocks.
    float impactFrom = 3.0f;

    // Sideways speed, m/s, from which the tyres slide.
    float slipFrom = 2.5f;
    // Seconds a skid mark takes to fade away.
    float skidSeconds = 6.0f;
    // Seconds between two marks of one wheel while sliding.
    float skidEvery = 0.06f;
    // Speed, km/h, at which the wind is at full volume.
    float windFullKmh = 160.0f;
    // Speed, km/h, from which a loose surface raises dust.
    float dustFromKmh = 15.0f;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const platform::Collision& collision) override;

    // Sideways slip of the last frame, m/s; whether the tyres slid.
    float slip() const { return slip_; }
    bool sliding() const { return sliding_; }

  private:
    int GroundedWheels() const;
    void Slide(float dt);
    void LayMarks();
    void RaiseDust(float kmh);
    void FadeMarks(float dt);
    void Land(float dt, bool grounded);
    void Flashes(float dt);

    platform::VehicleController* vehicle_ = nullptr;
    platform::RigidBody* rigid_ = nullptr;
    std::vector<float> markAge_;
    std::size_t nextMark_ = 0;
    float sinceMark_ = 0.0f;
    float slip_ = 0.0f;
    bool sliding_ = false;
    float airSeconds_ = 0.0f;
    float fallSpeed_ = 0.0f;
    float puffSeconds_ = 0.0f;
    float sparkSeconds_ = 0.0f;
    float sparkleSeconds_ = 0.0f;
};

}  // namespace game
