/*
 * Checks how effects survive a save and a load, and what the load does with entries that have
 * ended, are identical or are broken. Some tests pass a live world through the real byte encoding,
 * while others write the saved entries by hand to reach states that are awkward to play into. The
 * loaded signal fires during the load itself, whereas the changed and late pairs caused by a load
 * wait in the queue for the next tick. That is why the tests look at the fired list both before
 * and after ticking.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;
using Testing::EffectWorld;

/// Saves the world's effects through the real save encoding and loads them into another world.
Persistence::SaveModel SaveOf(EffectWorld& w)
{
    Persistence::SaveModel model;
    // The system writes its effects into the model behind this pointer, so the model must be
    // filled before it is serialized. Both encoding calls turn compression off, since the reader
    // has to expect the form the writer produced.
    w.system.OnSaveSignal(Persistence::SaveSignal{&model});
    const auto bytes = Persistence::SaveSerializer::Serialize(model, {.Compress = false});
    return Persistence::SaveSerializer::Deserialize<Persistence::SaveModel>(bytes, {.Compress = false});
}

void Load(EffectWorld& w, Persistence::SaveModel& model)
{
    w.system.OnLoadSignal(Persistence::LoadSignal{&model});
}

// Builds one saved global percentage effect by hand. The duration follows from the times, so 10 to
// 110 gives 100, and a permanent entry gets 0. A NaN start therefore gives a NaN duration too.
Persistence::Box<Persistence::EffectSaveModel> Saved(std::string id, double start, double end, bool expirable,
                                                     float value = 0.1f)
{
    auto e = Persistence::Box<Persistence::EffectSaveModel>::Make();
    e->Id = std::move(id);
    e->OwnerId = "";
    e->ApplicableGameProperty = P::ExtractionSpeedIncrease;
    e->EffectValueType = V::Percentage;
    e->EffectTargetType = EffectTargetType::Global;
    e->TargetId = "Global";
    e->EffectValue = value;
    e->StartTime = start;
    e->EndTime = end;
    e->Duration = expirable ? end - start : 0;
    e->IsExpirable = expirable;
    return e;
}

TEST(EffectSystemSave, EffectsComeBackInOrderWithoutChangeSignals)
{
    EffectWorld a;
    a.clocks.Time.Now = 50;
    a.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f, "Up", "Mine")->RegisterEffect(false);
    // The three effects differ in owner, target, value type and lifetime, so a load that lost one
    // of these would show in the checks below.
    a.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.25f)->MakeExpirable(100).RegisterEffect(false);
    a.Make(P::StorageBufferSize, V::Flat, 4.0f, "Up", "Mine")->RegisterEffect(false);
    Persistence::SaveModel model = SaveOf(a);
    ASSERT_EQ(model.EffectSystemSaveModel->Effects->size(), 3u);

    EffectWorld b;
    b.clocks.Time.Now = 60;
    b.Make(P::PlaneVehiclesSpeedIncrease, V::Percentage, 9.0f)->RegisterEffect(false); // replaced by the load
    // This tick flushes the signals of the effect registered just above. With the list cleared
    // afterwards, whatever appears later comes from the load.
    b.system.Tick();
    b.fired.clear();
    Load(b, model);
    EXPECT_EQ(b.fired, (std::vector<std::string>{"loaded"}));
    ASSERT_EQ(b.system.RegisteredEffectsList().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(b.system.RegisteredEffectsList()[i]->Id(), a.system.RegisteredEffectsList()[i]->Id());
    // The first effect was permanent, and its maximum end time must come through the encoding
    // unchanged.
    EXPECT_EQ(b.system.RegisteredEffectsList()[0]->EndTime(), IEffect::MaxEffectTime);
    // The lookup by owner is rebuilt by the load as well: two of the three effects belong to Up.
    EXPECT_EQ(b.system.GetOwnedEffects("Up")->size(), 2u);
    EXPECT_FLOAT_EQ(b.system.GetValueForEffect(P::StorageBufferSize, V::Flat, "Mine", 60), 4.0f);
    EXPECT_FLOAT_EQ(b.system.GetValueForEffect(P::PlaneVehiclesSpeedIncrease, V::Percentage, std::nullopt, 60), 0.0f);
    b.system.Tick();
    EXPECT_EQ(b.fired, (std::vector<std::string>{"loaded"})); // nothing queued by the load
}

TEST(EffectSystemSave, LoadExpiresEndedEffectsAndAnnouncesThemNextTick)
{
    Persistence::SaveModel model;
    // A default model already has the effect branch, but the list inside is created here before
    // entries can be pushed into it.
    model.EffectSystemSaveModel->Effects.emplace();
    model.EffectSystemSaveModel->Effects->push_back(Saved("EndedEffect00001", 0, 100, true));
    model.EffectSystemSaveModel->Effects->push_back(Saved("RunningEffect001", 0, 1000, true, 0.3f));
    EffectWorld w;
    // At 500 the first entry, which ended at 100, is over, and the second runs on until 1000.
    w.clocks.Time.Now = 500;
    Load(w, model);
    EXPECT_EQ(w.fired, (std::vector<std::string>{"loaded"}));
    // The load itself marks the ended effect; no tick has run yet. The effect stays in the list,
    // because it is still part of the recent past.
    EXPECT_TRUE(w.system.RegisteredEffectsList()[0]->IsExpired());
    EXPECT_FALSE(w.system.RegisteredEffectsList()[1]->IsExpired());
    w.system.Tick();
    EXPECT_EQ(w.fired, (std::vector<std::string>{"loaded", "changed:EndedEffect00001", "late:EndedEffect00001"}));
}

TEST(EffectSystemSave, AnEffectEndedLongerThanAWeekIsDroppedByTheFirstPass)
{
    Persistence::SaveModel model;
    model.EffectSystemSaveModel->Effects.emplace();
    model.EffectSystemSaveModel->Effects->push_back(Saved("OldEffect0000001", 0, 100, true));
    EffectWorld w;
    // One second beyond the history limit, counted from the effect's end at 100 and not from its
    // start.
    w.clocks.Time.Now = 100 + EffectSystem::PastHistoryDistanceSec + 1;
    Load(w, model);
    // Loading does not drop old history; that is left to the expiry pass.
    ASSERT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    // 0.6 s of engine time is more than the half second the pass waits for, so this tick runs it.
    w.Step(0.6);
    EXPECT_TRUE(w.system.RegisteredEffectsList().empty());
    w.system.Tick();
    // Expired at load, then dropped by the pass: each announced.
    EXPECT_EQ(w.fired, (std::vector<std::string>{"loaded", "changed:OldEffect0000001", "late:OldEffect0000001",
                                                 "changed:OldEffect0000001", "late:OldEffect0000001"}));
}

TEST(EffectSystemSave, IdenticalSavedEffectsMergeAndSignalTheSurvivor)
{
    Persistence::SaveModel model;
    model.EffectSystemSaveModel->Effects.emplace();
    model.EffectSystemSaveModel->Effects->push_back(Saved("FirstEffect00001", 0, 100, true));
    model.EffectSystemSaveModel->Effects->push_back(Saved("SecondEffect0001", 10, 110, true));
    EffectWorld w;
    w.clocks.Time.Now = 50;
    Load(w, model);
    ASSERT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    // The survivor keeps its start at 0 and gains the whole duration of the other: 100 + 100 =
    // 200. Taking the later of the two ends would have given 110.
    EXPECT_EQ(w.system.RegisteredEffectsList()[0]->EndTime(), 200);
    w.system.Tick();
    // The merge announces the first effect only; the id of the second never reaches a listener.
    EXPECT_EQ(w.fired, (std::vector<std::string>{"loaded", "changed:FirstEffect00001", "late:FirstEffect00001"}));
}

TEST(EffectSystemSave, BrokenSavedEffectsAreSkippedWithAWarning)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Persistence::SaveModel model;
    model.EffectSystemSaveModel->Effects.emplace();
    auto& effects = *model.EffectSystemSaveModel->Effects;
    effects.push_back(Saved("NanStart00000001", nan, 100, true));
    effects.push_back(Saved("Backwards0000001", 100, 50, true));
    // Start and end are valid here and only the duration is replaced, so the entry is skipped for
    // the duration alone.
    auto nanDuration = Saved("NanDuration00001", 0, 100, true);
    nanDuration->Duration = nan;
    effects.push_back(nanDuration);
    // An infinite end is accepted, unlike NaN, and is read as the maximum effect time.
    effects.push_back(Saved("GoodEffect000001", 0, inf, false, 0.5f));
    effects.push_back(Persistence::Box<Persistence::EffectSaveModel>()); // a null entry
    EffectWorld w;
    // The sink is in place before the load, because the warnings are written while loading.
    engine::ScopedMemorySink log;
    Load(w, model);
    ASSERT_EQ(w.system.RegisteredEffectsList().size(), 1u);
    EXPECT_EQ(w.system.RegisteredEffectsList()[0]->Id(), "GoodEffect000001");
    EXPECT_EQ(w.system.RegisteredEffectsList()[0]->EndTime(), IEffect::MaxEffectTime);
    // The number after "at" is the entry's index in the saved list, counted from 0: NanStart is at
    // 0 and Backwards at 1.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "Skipped saved effect NanStart00000001 at 0: it has a time that is not a number."));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "Skipped saved effect Backwards0000001 at 1: it has an end before its start."));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "NanDuration00001"));

    // What loaded saves again; the skipped ones are gone from the next save.
    Persistence::SaveModel again = SaveOf(w);
    EXPECT_EQ(again.EffectSystemSaveModel->Effects->size(), 1u);
}

TEST(EffectSystemSave, SaveKeepsExpiredEffects)
{
    EffectWorld w;
    w.clocks.Time.Now = 0;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f)->MakeExpirable(1).RegisterEffect(false);
    // The step brings game time to 5.6, well past the end at 1, and gives the pass its engine
    // time.
    w.clocks.Time.Now = 5;
    w.Step(0.6);
    ASSERT_TRUE(w.system.RegisteredEffectsList()[0]->IsExpired());
    Persistence::SaveModel model = SaveOf(w);
    ASSERT_EQ(model.EffectSystemSaveModel->Effects->size(), 1u);
    EXPECT_TRUE((*model.EffectSystemSaveModel->Effects)[0]->IsExpired);
}

TEST(EffectSystemSave, LoadWithoutTheBranchLeavesNoEffects)
{
    EffectWorld w;
    w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1.0f)->RegisterEffect(false);
    Persistence::SaveModel model;
    // A null branch stands for a save that holds no effect data at all.
    model.EffectSystemSaveModel = nullptr;
    Load(w, model);
    EXPECT_TRUE(w.system.RegisteredEffectsList().empty());
    // The loaded signal fires even with nothing to load. The effect registered before the load is
    // not announced here, as no tick has run.
    EXPECT_EQ(w.fired, (std::vector<std::string>{"loaded"}));
}

} // namespace
} // namespace QMX::Economy
