// The account menu's linking flow over the save store's deconfliction.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game/OnlineAdapters.hpp"
#include "core/shared/Errors.hpp"

namespace {

using QMX::App::LinkDeconfliction;
using QMX::Online::ILinkDeconfliction;
using QMX::Persistence::DeconflictionResult;
using QMX::Persistence::SaveWrapper;
using State = DeconflictionResult::DeconflictionState;

// Scripts the answer of a save weighing and records the commits, so that the tests see what
// LinkDeconfliction asks of the store behind it. Next is handed back by ChooseOne whatever save
// comes in, and both commits call back with true before they return. One test maps each weighing
// result to the choice the flow gets; the other follows a single link through a refused commit, a
// weighing and two commits.
class ScriptedDeconflicter final : public QMX::Persistence::ISaveDeconflicter
{
public:
    DeconflictionResult Next = DeconflictionResult::CreateIndifferent();
    std::vector<State> CommittedToCloud;
    int CommittedToLocal = 0;

    DeconflictionResult ChooseOne(std::shared_ptr<const SaveWrapper>) override { return Next; }
    void CommitToLocalSave(std::function<void(bool)> callback) override
    {
        ++CommittedToLocal;
        callback(true);
    }
    void CommitToCloudSave(const DeconflictionResult& result, std::function<void(bool)> callback, bool) override
    {
        // The state alone tells which weighing the link passed on.
        CommittedToCloud.push_back(result.State());
        callback(true);
    }
};

TEST(LinkDeconfliction, AnswersTheWeighingAsTheFlowsChoice)
{
    const auto save = std::make_shared<SaveWrapper>();
    const struct
    {
        DeconflictionResult result;
        ILinkDeconfliction::Choice choice;
    } cases[] = {
        {DeconflictionResult::CreateConflicting(save, save), ILinkDeconfliction::Choice::AskPlayer},
        {DeconflictionResult::CreateAutoPickedLocal(save), ILinkDeconfliction::Choice::Local},
        {DeconflictionResult::CreateAutoPickedCloud(save), ILinkDeconfliction::Choice::Cloud},
        {DeconflictionResult::CreateIndifferent(), ILinkDeconfliction::Choice::Indifferent},
    };
    for (const auto& c : cases) {
        // A new deconflicter and link for each row, so that no weighing remembered from an earlier
        // row can decide a later one.
        ScriptedDeconflicter deconflicter;
        deconflicter.Next = c.result;
        LinkDeconfliction link(deconflicter);
        EXPECT_EQ(link.ChooseOne(save), c.choice) << static_cast<int>(c.result.State());
    }
}

TEST(LinkDeconfliction, CommitsToTheCloudSaveOfTheLastWeighingAndRefusesBeforeOne)
{
    ScriptedDeconflicter deconflicter;
    LinkDeconfliction link(deconflicter);
    // Nothing has been weighed on this link yet. The single entry expected in CommittedToCloud
    // further down also shows that this refused call never reached the deconflicter.
    EXPECT_THROW(link.CommitToCloudSave([](bool) {}, true), QMX::Core::InvalidOperationError);

    deconflicter.Next = DeconflictionResult::CreateAutoPickedCloud(std::make_shared<SaveWrapper>());
    // The scripted ChooseOne ignores its save, so null will do; the call is needed because the
    // cloud commit below passes on its result.
    link.ChooseOne(nullptr);
    bool done = false;
    link.CommitToCloudSave([&](bool ok) { done = ok; }, true);
    EXPECT_TRUE(done);
    EXPECT_EQ(deconflicter.CommittedToCloud, std::vector<State>{State::AutoPickedCloud});
    link.CommitToLocalSave([](bool) {});
    EXPECT_EQ(deconflicter.CommittedToLocal, 1);
}

} // namespace
