/*
 * Drives the game: Frame moves the clocks and then runs its phases in a fixed order, from scene
 * loads and first hooks through physics, updates and timed calls to destroys and clean-up. Much of
 * what hooks ask for is queued for a later phase, so that lists can be walked while hooks change
 * them. Running behaviours sit in one list per hook, sorted by registration order. Objects belong
 * to scenes, and UnloadScene clears the pointers into a scene from the lists here before it frees
 * the memory.
 */
#include "platform/core/runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/assert.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"

namespace platform {

// One started coroutine. cancelled means it must not be resumed again, whether it was stopped or
// ran to its end; running means its body is on the call stack, which keeps ReapSequences from
// destroying the frame under it.
struct SequenceRecord {
    Behaviour* owner = nullptr;
    Sequence::Handle handle;
    bool cancelled = false;
    bool running = false;
};

struct Runtime::AsyncBuild {
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<SceneState> scene;
    SceneBuildPlan plan;
    bool planned = false;
    std::size_t nextStep = 0;
    float weightDone = 0.0f;
    // Every step has run and the old scene has had a frame to show the bar at its end.
    bool ready = false;
};

// One delayed or repeating call. An interval of zero or less makes it a single call: RunInvokes
// cancels the record as it calls it.
struct InvokeRecord {
    Behaviour* owner = nullptr;
    std::function<void()> fn;
    double nextSeconds = 0.0;  // game clock
    float intervalSeconds = 0.0f;
    bool cancelled = false;
};

namespace {

// The one process-wide pointer: which engine the static engine calls talk to. Read from SDK
// worker threads (for logging), hence atomic.
std::atomic<Runtime*> g_current{nullptr};

// How far ahead of the behaviour being called a hook pass asks for memory.
constexpr std::size_t kPrefetchAhead = 8;

// Allowance for float clocks so that "after exactly 5 s" holds at 1/60 s frames.
constexpr double kTimeEpsilon = 1e-5;

std::string DefaultDataPath() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (fs::path(xdg) / "stuntyard").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local" / "share" / "stuntyard").string();
    }
    return "stuntyard-data";
}

}  // namespace

Runtime::Runtime(EngineConfig config) : config_(std::move(config)) {
    if (config_.persistentDataPath.empty())
        config_.persistentDataPath = DefaultDataPath();
    log_.SetEcho(config_.echoLog);
    log_.SetDebug(config_.debugLog);
    // From here on static calls reach this engine, so the folder error below lands in its own log.
    // The destructor puts the previous engine back, so engines that overlap must end in reverse
    // order of their start.
    previous_ = g_current.exchange(this);
    std::error_code ec;
    std::filesystem::create_directories(config_.persistentDataPath, ec);
    if (ec) {
        Log::Error("Cannot create the data folder " + config_.persistentDataPath + ": " +
                   ec.message());
    }
    fixedUpdates_.hook = behaviour_hooks::kFixedUpdate;
    updates_.hook = behaviour_hooks::kUpdate;
    lateUpdates_.hook = behaviour_hooks::kLateUpdate;
    registry_ = std::make_unique<SceneRegistry>();
    persistentScene_ = std::make_unique<SceneState>("DontDestroyOnLoad", -1);
    activeScene_ = std::make_unique<SceneState>("Untitled", -1);
    random_ = std::make_unique<RandomState>(config_.randomSeed);
    application_ = std::make_unique<ApplicationState>();
    application_->platform = config_.platform;
    application_->identifier = config_.identifier;
    application_->persistentDataPath = config_.persistentDataPath;
    application_->launchUrls = config_.launchUrls;
}

// Scenes are unloaded while this engine is still current and its services exist, because destroy
// hooks may use both. An unfinished asynchronous build is first moved to droppedBuilds_, so one
// loop unloads it along with builds dropped earlier.
Runtime::~Runtime() {
    pendingLoad_.reset();
    DropAsyncBuild();
    for (auto& b : droppedBuilds_)
        UnloadScene(*b->scene);
    droppedBuilds_.clear();
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    for (auto& r : sequences_)
        r->cancelled = true;
    ReapSequences();
    invokes_.clear();
    activeScene_.reset();
    persistentScene_.reset();
    // Services go last, newest first: they may log, and older ones may serve newer ones.
    services_.Clear();
    g_current.store(previous_);
}

Runtime& Runtime::Current() {
    Runtime* e = g_current.load();
    PLATFORM_ASSERT(e != nullptr, "no engine is running");
    return *e;
}

Runtime* Runtime::TryCurrent() {
    return g_current.load();
}

ServiceRegistry& CurrentServices() {
    return Runtime::Current().services();
}

void Runtime::Frame(float realSeconds) {
    realSeconds = std::max(0.0f, realSeconds);
    time_.frameCount++;
    time_.unscaledDeltaTime = realSeconds;
    time_.realtimeSinceStartup += realSeconds;
    float scale = std::max(0.0f, time_.timeScale);
    // A long stall is capped before scaling: 0.5 s real with a maximum of 0.1 and a scale of 2
    // gives 0.2 s of game time, while the unscaled clocks take the full 0.5.
    float gameDelta = std::min(realSeconds, time_.maximumDeltaTime) * scale;
    time_.deltaTime = gameDelta;
    time_.time += gameDelta;

    // 1. A scene load requested during the previous frame.
    CarryOutPendingLoad();
    // 2. Awake/OnEnable for deferred objects, Start for behaviours not started yet.
    FlushPendingAwake();
    RunStarts();
    // 3. Physics: every whole fixed step of game time.
    fixedAccumulator_ += gameDelta;
    const double step = time_.fixedDeltaTime;
    // With 0.05 s gathered and a step of 0.02, two steps run and 0.01 carries over to the next
    // frame. deltaTime reads as the fixed step inside the loop and is put back afterwards. A step
    // of zero would never use up the time, so it runs none.
    while (step > 0.0 && fixedAccumulator_ + kTimeEpsilon >= step) {
        fixedAccumulator_ -= step;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        RunPass(fixedUpdates_, [](Behaviour* b) { b->FixedUpdate(); });
        if (fixedStage_)
            fixedStage_->FixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = gameDelta;
    }
    // The tolerance can run a step slightly early: 0.019995 gathered against 0.02 leaves
    // -0.000005, which is dropped.
    if (fixedAccumulator_ < 0.0)
        fixedAccumulator_ = 0.0;
    // 4. Update.
    RunPass(updates_, [](Behaviour* b) { b->Update(); });
    // 5. Sequences and repeating calls whose waits are over.
    RunSequences();
    RunInvokes();
    // 6. LateUpdate.
    RunPass(lateUpdates_, [](Behaviour* b) { b->LateUpdate(); });
    // 7. End-of-frame destroys; async loads advance.
    FlushDestroyQueue();
    AdvanceAsyncLoads();
    ReapSequences();
    CompactRunning();
}

void Runtime::Advance(float seconds, float frameSeconds) {
    if (frameSeconds <= 0.0f || seconds <= 0.0f)
        return;
    // 1/60 is not exact in float: 60 s of 1/60 s frames divide to 3599.9998. A quotient within
    // a few float steps of a whole number is that number; otherwise the last partial frame is
    // left out.
    double ratio = static_cast<double>(seconds) / static_cast<double>(frameSeconds);
    // A count that does not fit (1e30 s, infinity, NaN) would make the conversion below
    // undefined; such a run is refused, not quietly turned into some other number of frames.
    if (!(ratio < static_cast<double>(std::numeric_limits<long long>::max()))) {
        Log::Error("Cannot advance " + std::to_string(seconds) + " s in frames of " +
                   std::to_string(frameSeconds) + " s: too many frames");
        return;
    }
    // The tolerance grows with the count: at 3600 frames it is 0.0037, so 3599.9998 becomes 3600,
    // while 0.5 s in frames of 0.2 s gives 2.5 and runs 2.
    double whole = std::round(ratio);
    long long frames = static_cast<long long>(
        std::abs(ratio - whole) <= 1e-4 + ratio * 1e-6 ? whole : std::floor(ratio));
    for (long long i = 0; i < frames; ++i)
        Frame(frameSeconds);
}

void Runtime::BeginBuild() {
    ++buildDepth_;
}

// Builds nest: only the outermost EndBuild awakens what was queued, so an inner build does not
// awaken objects whose outer builder is still setting fields.
void Runtime::EndBuild() {
    PLATFORM_ASSERT(buildDepth_ > 0, "EndBuild without BeginBuild");
    if (--buildDepth_ == 0)
        FlushPendingAwake();
}

// ---- objects ----

GameObject* Runtime::CreateObject(std::string name) {
    SceneState* scene = buildTarget_ ? buildTarget_ : activeScene_.get();
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, scene, name));
    GameObject* raw = owned.get();
    scene->objects_.push_back(std::move(owned));
    IndexName(raw, raw->name_, true);
    IndexTag(raw, raw->tag_, true);
    return raw;
}

// A bucket keeps the order in which objects were added, which decides the match FindByName
// returns; a renamed object goes to the end of its new bucket.
void Runtime::IndexName(GameObject* object, const std::string& name, bool add) {
    auto& bucket = byName_[name];
    if (add) {
        bucket.push_back(object);
    } else {
        bucket.erase(std::remove(bucket.begin(), bucket.end(), object), bucket.end());
        if (bucket.empty())
            byName_.erase(name);
    }
}

void Runtime::IndexTag(GameObject* object, const std::string& tag, bool add) {
    auto& bucket = byTag_[tag];
    if (add) {
        bucket.push_back(object);
    } else {
        bucket.erase(std::remove(bucket.begin(), bucket.end(), object), bucket.end());
        if (bucket.empty())
            byTag_.erase(tag);
    }
}

GameObject* Runtime::FindByName(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end())
        return nullptr;
    for (GameObject* o : it->second) {
        // Objects of a staged scene are indexed as they are created but stay hidden until it is
        // activated, so the running scene cannot find half-built ones.
        if (!o->destroyed_ && o->activeInHierarchy_ && !o->scene_->staged_)
            return o;
    }
    return nullptr;
}

GameObject* Runtime::FindByTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end())
        return nullptr;
    for (GameObject* o : it->second) {
        if (!o->destroyed_ && o->activeInHierarchy_ && !o->scene_->staged_)
            return o;
    }
    return nullptr;
}

std::vector<GameObject*> Runtime::FindAllByTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end())
        return out;
    for (GameObject* o : it->second) {
        if (!o->destroyed_ && o->activeInHierarchy_ && !o->scene_->staged_)
            out.push_back(o);
    }
    return out;
}

std::vector<GameObject*> Runtime::AllObjects() const {
    std::vector<GameObject*> out;
    for (const SceneState* scene : {persistentScene_.get(), activeScene_.get()}) {
        for (const auto& o : scene->objects_) {
            if (!o->destroyed_)
                out.push_back(o.get());
        }
    }
    return out;
}

void Runtime::ComponentAdded(Component* component) {
    // The order number must be set before the sync, which may run hooks: the hook lists are sorted
    // by it.
    if (auto* b = dynamic_cast<Behaviour*>(component))
        RegisterBehaviour(b);
    SyncComponent(component);
}

// Brings a component in line with its object's present state. Hooks run on a change only, so
// syncing an awoken component again with the same state calls nothing.
void Runtime::SyncComponent(Component* c) {
    GameObject* obj = c->gameObject_;
    if (obj->destroyed_)
        return;
    if (obj->scene_->staged_) {
        // Nothing in a scene still being built is awoken; its activation syncs these again.
        if (!c->awoken_)
            obj->scene_->stagedAwake_.push_back(c);
        return;
    }
    if (obj->activeInHierarchy_ && !c->awoken_) {
        if (buildDepth_ > 0) {
            pendingAwake_.push_back(c);
            return;
        }
        // Set before the hook, so that a sync from inside EngineAwake, such as one caused by
        // SetActive, does not awaken it again. The hook may also destroy the object, hence the
        // check after it.
        c->awoken_ = true;
        c->EngineAwake();
        if (obj->destroyed_)
            return;
    }
    if (!c->awoken_)
        return;
    // Worked out after awakening, since that hook may have changed the active or enabled state.
    bool live = obj->activeInHierarchy_ && c->IsEnabledFlag();
    if (live && !c->live_) {
        c->live_ = true;
        c->EngineEnable();
    } else if (!live && c->live_) {
        c->live_ = false;
        c->EngineDisable();
    }
}

void Runtime::FlushPendingAwake() {
    if (buildDepth_ > 0)
        return;
    // Awaking may create objects and queue more; take the list as it grows.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i];
        if (!c->awoken_)
            SyncComponent(c);
    }
    pendingAwake_.clear();
}

void Runtime::RegisterBehaviour(Behaviour* b) {
    b->order_ = nextBehaviourOrder_++;
}

void Runtime::UnregisterBehaviour(Behaviour* b) {
    SetRunning(b, false);
}

void Runtime::BehaviourLive(Behaviour* b, bool live) {
    if (!live) {
        SetRunning(b, false);
        return;
    }
    if (b->started_) {
        SetRunning(b, true);
        return;
    }
    // Only behaviours that are live can start; queue each as it becomes live. One that stops
    // being live before its Start is dropped from the queue and comes back here, keeping its
    // first place.
    if (b->startTicket_ == 0)
        b->startTicket_ = nextStartTicket_++;
    // Say A has ticket 1, was not live at its turn, and returns after C with ticket 3 was queued:
    // 1 is below 3, so RunStarts must sort to start A before C. Without such a return the queue is
    // already in ticket order.
    if (!unstarted_.empty() && b->startTicket_ < unstarted_.back()->startTicket_)
        startsOutOfOrder_ = true;
    unstarted_.push_back(b);
}

// Stopping only clears running_ and marks the lists stale. The entry stays until CompactRunning,
// so positions do not shift under a pass that is under way.
void Runtime::SetRunning(Behaviour* b, bool running) {
    if (b->running_ == running)
        return;
    b->running_ = running;
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        if ((b->hooks_ & list->hook) == 0)
            continue;
        if (!running) {
            list->stale = true;
            continue;
        }
        if ((b->listedIn_ & list->hook) != 0)
            continue;  // its entry is still in place
        // The bit says an entry exists in entries or joining, which prevents a second one when a
        // behaviour is stopped and started again before the lists are compacted.
        b->listedIn_ |= list->hook;
        if (list->inPass)
            InsertRunning(*list, b);
        else
            list->joining.push_back(b);
    }
}

void Runtime::InsertRunning(HookList& list, Behaviour* b) {
    // Enabled during a pass: it is called in this pass if it comes after the one calling.
    auto& entries = list.entries;
    auto at = std::lower_bound(
        entries.begin(), entries.end(), b,
        [](const Behaviour* x, const Behaviour* y) { return x->order_ < y->order_; });
    auto index = static_cast<std::size_t>(at - entries.begin());
    entries.insert(at, b);
    // With orders 1, 4, 7 and the cursor on 4, adding 3 puts it at index 1; the cursor moves to 2
    // to stay on 4, which would otherwise be called twice, and 3 waits for the next pass. Adding 5
    // puts it at index 2, after the cursor, so it is called in this pass.
    if (index <= list.cursor)
        ++list.cursor;
}

void Runtime::MergeJoining(HookList& list) {
    auto& entries = list.entries;
    auto& joining = list.joining;
    if (joining.empty())
        return;
    auto byOrder = [](const Behaviour* x, const Behaviour* y) { return x->order_ < y->order_; };
    if (!std::is_sorted(joining.begin(), joining.end(), byOrder))
        std::sort(joining.begin(), joining.end(), byOrder);
    // Merged from the back, in place.
    std::size_t i = entries.size();
    std::size_t j = joining.size();
    entries.resize(i + j);
    std::size_t w = entries.size();
    // Entries 1, 4 and joining 2, 5 are written from the end as 5, 4, 2, and the loop stops with 1
    // already in place. Going backwards, no unread entry is overwritten.
    while (j > 0) {
        if (i > 0 && entries[i - 1]->order_ > joining[j - 1]->order_)
            entries[--w] = entries[--i];
        else
            entries[--w] = joining[--j];
    }
    joining.clear();
}

// The cursor lives in the list rather than in a local because InsertRunning moves it when a hook
// starts another behaviour; the size is read again on each turn for the same reason.
template <class Hook>
void Runtime::RunPass(HookList& list, Hook hook) {
    MergeJoining(list);
    list.inPass = true;
    for (list.cursor = 0; list.cursor < list.entries.size(); ++list.cursor) {
        // Behaviours lie apart on the heap; asking for one a few entries ahead keeps a long
        // list from waiting on memory at every call.
        if (list.cursor + kPrefetchAhead < list.entries.size())
            __builtin_prefetch(list.entries[list.cursor + kPrefetchAhead]);
        Behaviour* b = list.entries[list.cursor];
        if (b->running_)
            hook(b);
    }
    list.inPass = false;
}

// Must not run inside a pass, where erasing entries would shift those the cursor has yet to reach.
// A behaviour that is running again by now keeps its entry; for the others the listed bit is
// cleared, or SetRunning would not list them again.
void Runtime::CompactRunning() {
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        if (!list->stale)
            continue;
        list->stale = false;
        unsigned hook = list->hook;
        auto gone = [hook](Behaviour* b) {
            if (b->running_)
                return false;
            b->listedIn_ &= ~hook;
            return true;
        };
        auto& entries = list->entries;
        auto& joining = list->joining;
        entries.erase(std::remove_if(entries.begin(), entries.end(), gone), entries.end());
        joining.erase(std::remove_if(joining.begin(), joining.end(), gone), joining.end());
    }
}

void Runtime::RunStarts() {
    if (unstarted_.empty())
        return;
    // Start may queue new behaviours; those wait for the next frame.
    startBatch_.swap(unstarted_);
    if (startsOutOfOrder_) {
        std::stable_sort(startBatch_.begin(), startBatch_.end(),
                         [](const Behaviour* x, const Behaviour* y) {
                             return x->startTicket_ < y->startTicket_;
                         });
        startsOutOfOrder_ = false;
    }
    // A behaviour switched off and on before its Start is in the batch twice; started_ makes the
    // second entry do nothing.
    for (Behaviour* b : startBatch_) {
        // One no longer live is queued again when it goes live.
        if (b->started_ || !b->live_ || b->gameObject_->destroyed_)
            continue;
        // Marked started and running before the call, so that if Start disables its own behaviour,
        // the stop comes last and stays in force.
        b->started_ = true;
        SetRunning(b, true);
        b->Start();
    }
    startBatch_.clear();
}

void Runtime::QueueDestroy(GameObject* object) {
    if (object->pendingDestroy_ || object->destroyed_)
        return;
    object->pendingDestroy_ = true;
    destroyQueue_.push_back(object);
}

void Runtime::FlushDestroyQueue() {
    std::vector<GameObject*> queue;
    // Destroys queued by the hooks that run below go into the emptied queue and wait for the end
    // of the next frame.
    queue.swap(destroyQueue_);
    for (GameObject* o : queue) {
        if (!o->destroyed_)
            o->DestroyNow();
    }
}

// ---- sequences and repeating calls ----

void Runtime::AddSequence(Behaviour* owner, Sequence::Handle handle) {
    auto record = std::make_unique<SequenceRecord>();
    record->owner = owner;
    record->handle = handle;
    SequenceRecord* r = record.get();
    // Stored before its first run, so StopSequences can find it from inside the body. The body
    // runs at once up to its first wait; r stays valid if the list grows meanwhile, as the list
    // holds pointers.
    sequences_.push_back(std::move(record));
    r->running = true;
    handle.resume();
    r->running = false;
    if (handle.done())
        r->cancelled = true;
}

void Runtime::StopSequences(Behaviour* owner) {
    for (auto& r : sequences_) {
        if (r->owner == owner)
            r->cancelled = true;
    }
}

bool Runtime::WaitDone(const SequenceWait& wait) const {
    using Kind = SequenceWait::Kind;
    // Apart from None, a wait lasts until a frame after startFrame, so a wait of zero seconds
    // still gives up a frame.
    bool laterFrame = time_.frameCount > wait.startFrame;
    switch (wait.kind) {
        case Kind::None:
            return true;
        case Kind::NextFrame:
            return laterFrame;
        case Kind::GameTime:
            return laterFrame && time_.time + kTimeEpsilon >= wait.untilSeconds;
        case Kind::RealTime:
            return laterFrame && time_.realtimeSinceStartup + kTimeEpsilon >= wait.untilSeconds;
        case Kind::Until:
            return laterFrame && (!wait.predicate || wait.predicate());
    }
    return true;
}

void Runtime::RunSequences() {
    // Counted up front: a sequence started by one resumed here has already had its first run in
    // AddSequence and waits for the next frame.
    std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceRecord* r = sequences_[i].get();
        if (r->cancelled || r->running)
            continue;
        if (!WaitDone(r->handle.promise().wait))
            continue;
        r->running = true;
        r->handle.resume();
        r->running = false;
        if (r->handle.done())
            r->cancelled = true;
    }
}

void Runtime::ReapSequences() {
    // The partition is stable, so sequences go on resuming in the order they were started. A
    // cancelled one that is still running is left for a later reap.
    auto keep = std::stable_partition(sequences_.begin(), sequences_.end(),
                                      [](const auto& r) { return !r->cancelled || r->running; });
    // Destroying a frame runs its locals' destructors, which must not see a half-erased list.
    std::vector<std::unique_ptr<SequenceRecord>> dead;
    dead.insert(dead.end(), std::make_move_iterator(keep),
                std::make_move_iterator(sequences_.end()));
    sequences_.erase(keep, sequences_.end());
    for (auto& r : dead) {
        if (r->handle)
            r->handle.destroy();
    }
}

void Runtime::AddInvoke(Behaviour* owner, std::function<void()> fn, float first, float interval) {
    auto record = std::make_unique<InvokeRecord>();
    record->owner = owner;
    record->fn = std::move(fn);
    record->nextSeconds = time_.time + first;
    record->intervalSeconds = interval;
    invokes_.push_back(std::move(record));
}

void Runtime::CancelInvokes(Behaviour* owner) {
    for (auto& r : invokes_) {
        if (r->owner == owner)
            r->cancelled = true;
    }
}

void Runtime::RunInvokes() {
    std::size_t count = invokes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        InvokeRecord* r = invokes_[i].get();
        // A late record catches up: due at 1.0 with an interval of 0.5, at time 2.1 it is called
        // for 1.0, 1.5 and 2.0 and is next due at 2.5. Counting from the due time keeps the rate
        // from drifting. The record is updated before the call, so a cancel from inside fn ends
        // the loop.
        while (!r->cancelled && time_.time + kTimeEpsilon >= r->nextSeconds) {
            if (r->intervalSeconds > 0.0f) {
                r->nextSeconds += r->intervalSeconds;
            } else {
                r->cancelled = true;
            }
            r->fn();
        }
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const auto& r) { return r->cancelled; }),
                   invokes_.end());
}

// ---- scenes ----

void Runtime::RequestLoad(int buildIndex) {
    // An unknown index is refused before anything is dropped, so a load already requested goes
    // ahead. A valid one replaces an earlier request of either kind and is carried out at the
    // start of a frame, outside the old scene's hooks.
    if (!registry_->PlannerAt(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return;
    }
    DropAsyncBuild();
    pendingLoad_ = std::make_unique<int>(buildIndex);
}

std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!registry_->PlannerAt(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
        return op;
    }
    pendingLoad_.reset();
    DropAsyncBuild();
    asyncBuild_ = std::make_unique<AsyncBuild>();
    asyncBuild_->buildIndex = buildIndex;
    asyncBuild_->op = op;
    asyncBuild_->scene = std::make_unique<SceneState>(*registry_->NameAt(buildIndex), buildIndex);
    asyncBuild_->scene->staged_ = true;
    return op;
}

void Runtime::DropAsyncBuild() {
    // Set aside, not destroyed, because the request may come from a step of this very build, whose
    // plan and scene are still in use. The next AdvanceAsyncLoads unloads it.
    if (asyncBuild_)
        droppedBuilds_.push_back(std::move(asyncBuild_));
}

// End of the frame: one step of the asynchronous build, so the old scene keeps running (and
// drawing its loading bar) between steps.
void Runtime::AdvanceAsyncLoads() {
    for (auto& b : droppedBuilds_)
        UnloadScene(*b->scene);
    droppedBuilds_.clear();
    if (!asyncBuild_ || asyncBuild_->ready)
        return;
    AsyncBuild& b = *asyncBuild_;
    // Copies: a step may register scenes or request another load.
    if (!b.planned) {
        SceneBuildPlanner planner = *registry_->PlannerAt(b.buildIndex);
        planner(b.plan);
        b.planned = true;
    }
    const auto& steps = b.plan.steps();
    if (b.nextStep >= steps.size()) {
        b.op->progress = 0.9f;
        b.ready = true;
        return;
    }
    SceneBuildPlan::Entry step = steps[b.nextStep++];
    std::shared_ptr<AsyncOperation> op = b.op;
    float total = b.plan.totalWeight();
    b.weightDone += step.weight;
    // Weights 1 and 3 give 0.25 and then 1, reported as 0.225 and 0.9; the rest is left for
    // activation. Without weights, steps count equally.
    float share = total > 0.0f ? std::min(1.0f, b.weightDone / total)
                               : static_cast<float>(b.nextStep) / static_cast<float>(steps.size());
    SceneState* target = b.scene.get();
    // CreateObject puts what this step makes into the staged scene. It is cleared straight after,
    // so objects made by the running scene do not end up there.
    buildTarget_ = target;
    step.run();
    buildTarget_ = nullptr;
    op->progress = 0.9f * share;
}

void Runtime::ActivateAsyncBuild() {
    // Taken out of asyncBuild_ first, so a hook below can request a new asynchronous load without
    // touching this one.
    std::unique_ptr<AsyncBuild> build = std::move(asyncBuild_);
    UnloadScene(*activeScene_);
    activeScene_ = std::move(build->scene);
    ++scenesActivated_;
    // Must be cleared before the syncs below, which would otherwise put the components back into
    // stagedAwake_ instead of awakening them.
    activeScene_->staged_ = false;
    if (sceneStartListener_)
        sceneStartListener_(*activeScene_);
    std::vector<Component*> awake;
    awake.swap(activeScene_->stagedAwake_);
    BeginBuild();
    for (Component* c : awake) {
        if (!c->awoken_)
            SyncComponent(c);
    }
    EndBuild();
    build->op->progress = 1.0f;
    build->op->isDone = true;
}

void Runtime::CarryOutPendingLoad() {
    if (asyncBuild_ && asyncBuild_->ready) {
        ActivateAsyncBuild();
        return;
    }
    if (!pendingLoad_)
        return;
    int buildIndex = *pendingLoad_;
    // Cleared before the load, so that a request made by a hook or a step during it is kept for
    // the next frame.
    pendingLoad_.reset();
    const SceneBuildPlanner* planner = registry_->PlannerAt(buildIndex);
    if (!planner)
        return;
    SceneBuildPlan plan;
    SceneBuildPlanner planScene = *planner;  // the builder may register scenes
    UnloadScene(*activeScene_);
    activeScene_ = std::make_unique<SceneState>(*registry_->NameAt(buildIndex), buildIndex);
    ++scenesActivated_;
    if (sceneStartListener_)
        sceneStartListener_(*activeScene_);
    // The whole plan runs in this one call. Awakening is held back to EndBuild, so hooks see a
    // scene whose steps have all run.
    BeginBuild();
    planScene(plan);
    for (const SceneBuildPlan::Entry& step : plan.steps())
        step.run();
    EndBuild();
}

// Destroys the scene's objects, then removes pointers to them from the engine's lists, and only
// then frees the memory. Membership goes by scene_, so objects moved to another scene are left
// alone.
void Runtime::UnloadScene(SceneState& scene) {
    scene.unloading_ = true;
    for (GameObject* root : scene.RootObjects()) {
        if (!root->destroyed_)
            root->DestroyNow();
    }
    // Every list that points into this scene lets go before its memory is freed.
    auto inScene = [&scene](const GameObject* o) { return o->scene_ == &scene; };
    for (auto* index : {&byName_, &byTag_}) {
        for (auto it = index->begin(); it != index->end();) {
            auto& bucket = it->second;
            bucket.erase(std::remove_if(bucket.begin(), bucket.end(), inScene), bucket.end());
            it = bucket.empty() ? index->erase(it) : std::next(it);
        }
    }
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), inScene),
                        destroyQueue_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [&](Behaviour* b) { return inScene(b->gameObject_); }),
                     unstarted_.end());
    pendingAwake_.erase(std::remove_if(pendingAwake_.begin(), pendingAwake_.end(),
                                       [&](Component* c) { return inScene(c->gameObject_); }),
                        pendingAwake_.end());
    // Hooks run by the destroys above may have left behaviours here that no destroy will
    // unregister: made by OnDestroy, or added to an object already destroyed.
    for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        auto dropFromScene = [&](Behaviour* b) {
            if (!inScene(b->gameObject_))
                return false;
            b->running_ = false;
            b->listedIn_ &= ~list->hook;
            return true;
        };
        auto& entries = list->entries;
        auto& joining = list->joining;
        entries.erase(std::remove_if(entries.begin(), entries.end(), dropFromScene), entries.end());
        joining.erase(std::remove_if(joining.begin(), joining.end(), dropFromScene), joining.end());
    }
    for (auto& r : sequences_) {
        if (inScene(r->owner->gameObject_))
            r->cancelled = true;
    }
    for (auto& r : invokes_) {
        if (inScene(r->owner->gameObject_))
            r->cancelled = true;
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const auto& r) { return r->cancelled; }),
                   invokes_.end());
    // Sequence frames are destroyed before the objects are freed, because destructors of their
    // locals may still use objects of this scene.
    ReapSequences();
    CompactRunning();
    scene.objects_.clear();
    scene.graveyard_.clear();
    scene.unloading_ = false;
}

}  // namespace platform
