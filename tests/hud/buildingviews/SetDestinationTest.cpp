// The send panel's states by direction, over targetables that say what they would move, and the button that hands
// the targetable to the target selection only when it can send.

#include <gtest/gtest.h>

#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::MapObjects::MissionDirection;
using QMX::MapObjects::ProductTransfer;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// A targetable whose answers the test writes by hand: it reports Moved for either direction and
// records each start of target selection. The fixture places the real send panel between two of
// these, a sender with a real storage and a receiver. For a push the test changes the sender's
// list; for a pull it changes the receiver's list and the sender's stock. Each test calls Make
// first, then steps a frame after a change before reading the panel's state.
struct Moving final : QMX::MapObjects::Targetable
{
    std::vector<ProductTransfer> Moved;
    std::vector<MissionDirection> Started;
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection) const override { return Moved; }
    void StartTargetSelection(MissionDirection d) override { Started.push_back(d); }
    std::string AnalyticalType() const override { return "test"; }
};

struct SendPanel : hudtest::HudWithBuildings
{
    Moving* sender = nullptr;
    Moving* receiver = nullptr;
    QMX::MapObjects::Storage* senderStorage = nullptr;

    // Creates both ends, the row and the panel. The fixture's pointers are null until this has
    // run.
    SetDestinationActionViewUI& Make(MissionDirection direction, bool withSender = true)
    {
        engine::SceneObject& a = kit.world.Object("Sender");
        sender = &a.AddComponent<Moving>();
        senderStorage = &a.AddComponent<QMX::MapObjects::Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        senderStorage->Initialize("sender");
        // A pull compares the request with this storage, so it has to hang on the sender before
        // the panel is initialized.
        sender->SetAttachedStorage(senderStorage);
        receiver = &kit.world.Object("Receiver").AddComponent<Moving>();
        engine::UiBuilder row = engine::UiBuilder(*canvasObject).Child("Panel");
        engine::UiBuilder button = row.AddButton("Send", "", {});
        engine::UiBuilder info = row.Child("Info");
        info.Label("", 30);
        auto& panel = row.Add<SetDestinationActionViewUI>(
            SetDestinationActionViewUI::Parts{button.Get<engine::Button>(), info.Get<engine::Text>()});
        panel.Initialize(withSender ? sender : nullptr, receiver, "Send", direction);
        return panel;
    }
    std::string Info() { return TextOf(*canvasObject, "Panel/Info"); }
};

TEST_F(SendPanel, PushStatesFollowWhatTheSenderWouldMove)
{
    // The three cases differ in what the sender lists: an empty list is no request, A with 0 is a
    // request that can't be met, and A with 0 beside B with 5 can be sent, since one product with
    // an amount is enough.
    struct Case
    {
        std::vector<ProductTransfer> moved;
        SendActionState state;
        std::string text;
    } const cases[] = {
        {{}, SendActionState::NoProductMovementRequest, Translator::GetTranslation(T::StorageEmptyLabel)},
        {{{"A", 0}},
         SendActionState::MissingProductsAtSender,
         Translator::GetTranslation(T::MissingProductsToSendLabel)},
        {{{"A", 0}, {"B", 5}}, SendActionState::CanSend, Translator::GetTranslation(T::ReadyToSendLabel)},
    };
    SetDestinationActionViewUI& panel = Make(MissionDirection::Push);
    for (const Case& c : cases) {
        sender->Moved = c.moved;
        // Assigning Moved notifies nobody, so the panel needs a frame to ask the sender again.
        Step();
        EXPECT_EQ(panel.State(), c.state) << c.text;
        EXPECT_EQ(Info(), c.text);
        // Pressed in each state on purpose: the single Push recorded at the end shows that the
        // first two presses did nothing.
        Tap(*Find(*canvasObject, "Panel/Send"));
    }
    EXPECT_EQ(sender->Started, std::vector<MissionDirection>{MissionDirection::Push}) << "only the sendable press";
}

// The request is for 10 A. With 4 in stock products are missing; another 6 make exactly 10, which
// already counts as enough.
TEST_F(SendPanel, PullStatesCompareTheRequestWithTheSendersStorage)
{
    SetDestinationActionViewUI& panel = Make(MissionDirection::Pull);
    receiver->Moved = {};
    Step();
    EXPECT_EQ(panel.State(), SendActionState::NoProductMovementRequest);
    EXPECT_EQ(Info(), "") << "a pull without a request clears the text";
    receiver->Moved = {{"A", 10}};
    senderStorage->Deposit("A", 4);
    Step();
    EXPECT_EQ(panel.State(), SendActionState::MissingProductsAtSender);
    senderStorage->Deposit("A", 6);
    Step();
    EXPECT_EQ(panel.State(), SendActionState::CanSend);
    Tap(*Find(*canvasObject, "Panel/Send"));
    // In a pull the receiver starts the selection, and the sender must stay untouched even though
    // the goods are its own.
    EXPECT_EQ(receiver->Started, std::vector<MissionDirection>{MissionDirection::Pull});
    EXPECT_TRUE(sender->Started.empty());
}

} // namespace
