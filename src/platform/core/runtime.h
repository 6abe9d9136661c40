#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/fixed_step_stage.h"
#include "platform/core/log.h"
#include "platform/core/sequence.h"
#include "platform/core/service_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform_listener.h"

namespace platform {

class GameObject;
class Behaviour;
class Component;
class SceneState;
class SceneRegistry;
class AsyncOperation;
class RandomState;
class Transform;
struct ApplicationState;
struct SequenceRecord;
struct InvokeRecord;

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };

struct EngineConfig {
    // Where saves, prefs and SDK files go. Empty: $XDG_DATA_HOME/stuntyard or
    // ~/.local/share/stuntyard.
    std::string persistentDataPath;
    std::uint64_t randomSeed = 0;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string identifier = "com.stuntyard.game";
    // Echo log lines to the console (tests usually turn this off and read the capture).
    bool echoLog = true;
    // Keep (and echo) debug lines too.
    bool debugLog = false;
    // Hand OpenURL links to the desktop opener; off in tests, where links are only recorded.
    bool launchUrls = false;
    // A run without a window, whose frames all last the fixed frame time. The simulated SDKs
    // then answer in step with the frames and stamp analytics lines with the engine's real-time
    // clock, so the same script and seed give the same run to the byte.
    bool headless = false;
    // A window shows the run, also one of fixed frames (a script's or a replay's): its
    // analytics lines carry the wall clock, the date a player would look for.
    bool windowed = false;
};

// The object model and the frame loop: objects, behaviours, sequences, repeating calls, scenes,
// time, log, random and the process-wide services. The Engine above it adds the subsystems
// (physics, input, prefs, render state) and plugs them in as a fixed-step stage and a transform
// listener, so nothing here names them. Made only as an Engine.
class Runtime {
  public:
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    virtual ~Runtime();

    static Runtime& Current();
    static Runtime* TryCurrent();

    // One frame of `realSeconds` of real time, in the engine's fixed order: pending scene load,
    // Awake/Start, physics steps with contact callbacks, Update, sequences and repeating calls,
    // LateUpdate, end-of-frame destroys and async loads.
    void Frame(float realSeconds);
    // Runs as many frames of `frameSeconds` as fit in `seconds` (60 s of 1/60 s: 3600 frames).
    void Advance(float seconds, float frameSeconds = 1.0f / 60.0f);

    const EngineConfig& config() const { return config_; }
    LogSink& log() { return log_; }
    std::vector<LogLine> LogLines() const { return log_.Lines(); }
    TimeState& time() { return time_; }
    SceneRegistry& scenes() { return *registry_; }
    RandomState& random() { return *random_; }
    ApplicationState& application() { return *application_; }
    ServiceRegistry& services() { return services_; }

    // Process-wide state of a type the engine does not know, made on first use and destroyed
    // with the engine (after every scene object).
    template <class T>
    T& Service() {
        return services_.Get<T>();
    }

    // Objects created while a builder runs are awoken together once it returns, so that the
    // builder can set authored fields first. Scene loads use it; tests may too.
    void BeginBuild();
    void EndBuild();

    // Scene control (see SceneManager for the game-facing calls).
    void RequestLoad(int buildIndex);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
    SceneState& activeScene() { return *activeScene_; }
    // How many scenes have become active so far, so a caller can tell that a load (of the same
    // scene too, as a retry does) has taken effect.
    long long scenesActivated() const { return scenesActivated_; }
    SceneState& persistentScene() { return *persistentScene_; }

    // Name and tag indexes (active objects only are returned).
    GameObject* FindByName(std::string_view name) const;
    GameObject* FindByTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllByTag(std::string_view tag) const;

    // All objects alive in every scene, roots and children, in creation order.
    std::vector<GameObject*> AllObjects() const;

    // Told when a scene has become the active one, before it is built (a plain load) or awoken
    // (a built one): a run that must repeat from this point sets its seed and clock here.
    void SetSceneStartListener(std::function<void(SceneState&)> listener) {
        sceneStartListener_ = std::move(listener);
    }
    // Drops the game time that was waiting for the next fixed step, so that the steps of what
    // follows fall as they would in a fresh engine.
    void RestartFixedSteps() { fixedAccumulator_ = 0.0; }
    // Bumped by every change of a name or a parent, so that a path made from them can tell
    // whether it is still right; starts at 1.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void HierarchyChanged() { ++hierarchyVersion_; }

    void SetFixedStepStage(FixedStepStage* stage) { fixedStage_ = stage; }
    void SetTransformListener(TransformListener* listener) { transformListener_ = listener; }
    TransformListener* transformListener() const { return transformListener_; }

  protected:
    explicit Runtime(EngineConfig config);

  private:
    friend class GameObject;
    friend class Behaviour;
    friend class Component;
    friend class SceneState;

    GameObject* CreateObject(std::string name);
    void IndexName(GameObject* object, const std::string& name, bool add);
    void IndexTag(GameObject* object, const std::string& tag, bool add);
    void ComponentAdded(Component* component);
    void SyncComponent(Component* component);
    void RegisterBehaviour(Behaviour* behaviour);
    void UnregisterBehaviour(Behaviour* behaviour);
    // A behaviour went live or stopped being live: queues its Start, or joins / leaves the
    // frame's hook passes.
    void BehaviourLive(Behaviour* behaviour, bool live);
    void SetRunning(Behaviour* behaviour, bool running);
    struct HookList;
    static void InsertRunning(HookList& list, Behaviour* behaviour);
    static void MergeJoining(HookList& list);
    template <class Hook>
    static void RunPass(HookList& list, Hook hook);
    void QueueDestroy(GameObject* object);

    void AddSequence(Behaviour* owner, Sequence::Handle handle);
    void StopSequences(Behaviour* owner);
    void AddInvoke(Behaviour* owner, std::function<void()> fn, float first, float interval);
    void CancelInvokes(Behaviour* owner);
    bool WaitDone(const SequenceWait& wait) const;
    void RunSequences();
    void RunInvokes();
    void ReapSequences();

    void RunStarts();
    void FlushPendingAwake();
    void CarryOutPendingLoad();
    void UnloadScene(SceneState& scene);
    void AdvanceAsyncLoads();
    void FlushDestroyQueue();
    void CompactRunning();

    EngineConfig config_;
    LogSink log_;
    TimeState time_;
    std::unique_ptr<SceneRegistry> registry_;
    std::unique_ptr<SceneState> persistentScene_;
    std::unique_ptr<SceneState> activeScene_;
    std::unique_ptr<RandomState> random_;
    std::unique_ptr<ApplicationState> application_;
    FixedStepStage* fixedStage_ = nullptr;
    std::uint64_t hierarchyVersion_ = 1;
    TransformListener* transformListener_ = nullptr;

    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    // For each of FixedUpdate, Update and LateUpdate, the behaviours its pass calls: started,
    // live and overriding that hook, in the order they were added. Only these are visited, so
    // behaviours on inactive objects, disabled, or without the hook cost nothing per frame.
    // One that stops running keeps its entry (flag off) until the end of the frame, so that
    // the list stays sorted and a pass in progress is not shifted.
    struct HookList {
        unsigned hook = 0;  // its behaviour_hooks bit
        std::vector<Behaviour*> entries;
        // Joined outside a pass; merged in order before the next pass.
        std::vector<Behaviour*> joining;
        std::size_t cursor = 0;  // the entry a pass is calling
        bool inPass = false;
        bool stale = false;
    };
    HookList fixedUpdates_;
    HookList updates_;
    HookList lateUpdates_;
    std::uint64_t nextBehaviourOrder_ = 1;
    // Live behaviours waiting for their Start, in the order they were first queued.
    std::vector<Behaviour*> unstarted_;
    std::vector<Behaviour*> startBatch_;
    std::uint64_t nextStartTicket_ = 1;
    bool startsOutOfOrder_ = false;
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::unique_ptr<SequenceRecord>> sequences_;
    std::vector<std::unique_ptr<InvokeRecord>> invokes_;
    double fixedAccumulator_ = 0.0;
    std::function<void(SceneState&)> sceneStartListener_;

    // A plain load waiting for the start of the next frame.
    std::unique_ptr<int> pendingLoad_;
    long long scenesActivated_ = 0;
    // The asynchronous load in progress (at most one: the newest request wins), and those a
    // newer request dropped, freed at the end of the frame rather than under the caller.
    struct AsyncBuild;
    std::unique_ptr<AsyncBuild> asyncBuild_;
    std::vector<std::unique_ptr<AsyncBuild>> droppedBuilds_;
    // Where new objects go while a step of an asynchronous build runs.
    SceneState* buildTarget_ = nullptr;
    void DropAsyncBuild();
    void ActivateAsyncBuild();

    ServiceRegistry services_;
    Runtime* previous_ = nullptr;
};

}  // namespace platform
