// The send panel's states by direction, over targetables that say what they would move, and the button that hands
// the targetable to the target selection only when it can send. The states are re-read every half second.

#include <gtest/gtest.h>

#include "economy/products/IProductDefinitions.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/actions/SetDestinationActionView.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::MapObjects::MissionDirection;
using QMX::MapObjects::ProductTransfer;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// The id doubles as the product's name. The icon is the part that matters here, since the label
// for missing products shows it.
struct Kind final : QMX::Economy::IProductDefinition
{
    Kind(std::string id, std::string icon) : Id(std::move(id)), Emoji(std::move(icon)) {}
    std::string Id, Emoji;
    const std::string& ProductId() const override { return Id; }
    const std::string& Icon() const override { return Emoji; }
    int32_t Tier() const override { return 1; }
    std::string ProductName() const override { return Id; }
};

// Gives the same scripted lists for either direction and records each start of a target selection.
// The test therefore learns which end the panel asked from which object's lists took effect and
// whose Started grew.
struct Moving final : QMX::MapObjects::Targetable
{
    std::vector<ProductTransfer> Moved;
    std::vector<const QMX::Economy::IProductDefinition*> Kinds;
    std::vector<MissionDirection> Started;
    std::vector<ProductTransfer> GetMovedProducts(MissionDirection) const override { return Moved; }
    std::vector<const QMX::Economy::IProductDefinition*> GetMovedProductDefinitions(MissionDirection) const override
    {
        return Kinds;
    }
    void StartTargetSelection(MissionDirection d) override { Started.push_back(d); }
    std::string AnalyticalType() const override { return "test"; }
};

// Holds the two ends of a transfer and the sender's storage, so that a test can change what they
// report while one panel stays open.
struct SendPanel : hudtest::HudWithBuildings
{
    Moving* sender = nullptr;
    Moving* receiver = nullptr;
    QMX::MapObjects::Storage* senderStorage = nullptr;

    // Puts both targetables into the world, gives only the sender a storage and builds the panel
    // under a row named Panel, the name that Info and SendButton start their paths with. Call it
    // before using the three pointers, which are null until then.
    SetDestinationActionViewUI& Make(MissionDirection direction, bool withSender = true)
    {
        engine::SceneObject& a = kit.world.Object("Sender");
        sender = &a.AddComponent<Moving>();
        senderStorage = &a.AddComponent<QMX::MapObjects::Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        senderStorage->Initialize("sender");
        // A pull is measured against this storage, so the deposits a test makes through
        // senderStorage decide whether the panel can send.
        sender->SetAttachedStorage(senderStorage);
        receiver = &kit.world.Object("Receiver").AddComponent<Moving>();
        engine::UiBuilder row = engine::UiBuilder(*canvasObject).Child("Panel");
        row.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1400, 110});
        auto& panel = SetDestinationActionViewUI::Build(row, engine::Color::White());
        panel.Initialize(withSender ? sender : nullptr, receiver, std::string("Send"), direction);
        return panel;
    }
    /// Long enough for the panel to look at its ends again.
    void Recheck() { Seconds(1.1); }
    std::string Info() { return TextOf(*canvasObject, "Panel/SetDestination/ReadyState/Info"); }
    engine::SceneObject& SendButton() { return *Find(*canvasObject, "Panel/SetDestination/ReadyState/Send"); }
};

TEST_F(SendPanel, PushStatesFollowWhatTheSenderWouldMove)
{
    // An empty list means that nothing is requested, while an entry with amount 0 is a request the
    // sender cannot fill. One positive amount is enough to send: A with 0 beside B with 5 gives
    // CanSend.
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
    // One panel runs through the rows, so each row also checks that it leaves the state before it.
    for (const Case& c : cases) {
        sender->Moved = c.moved;
        Recheck();
        EXPECT_EQ(panel.State(), c.state) << c.text;
        EXPECT_EQ(Info(), c.text);
        // The button is tapped in all three states, yet Started must end with a single entry, the
        // one from CanSend.
        Tap(SendButton());
    }
    EXPECT_EQ(sender->Started, std::vector<MissionDirection>{MissionDirection::Push}) << "only the sendable press";
}

TEST_F(SendPanel, PullStatesCompareTheRequestWithTheSendersStorage)
{
    SetDestinationActionViewUI& panel = Make(MissionDirection::Pull);
    // In a pull the request comes from the receiver, so its list is scripted here and the sender's
    // stays empty.
    receiver->Moved = {};
    Recheck();
    EXPECT_EQ(panel.State(), SendActionState::NoProductMovementRequest);
    EXPECT_EQ(Info(), "") << "a pull without a request clears the text";
    // Only what the sender holds too little of is named as missing.
    const Kind a{"A", "🅰️"}, b{"B", "🅱️"};
    // The panel receives plain pointers to these definitions, so a and b must live as long as it
    // may read them.
    receiver->Kinds = {&a, &b};
    receiver->Moved = {{"A", 10}, {"B", 2}};
    // A has 4 of the 10 requested and is short by 6, while B has exactly the 2 requested. The
    // expected label therefore carries A's icon alone.
    senderStorage->Deposit("A", 4);
    senderStorage->Deposit("B", 2);
    Recheck();
    EXPECT_EQ(panel.State(), SendActionState::MissingProductsAtSender);
    EXPECT_EQ(Info(), Translator::GetTranslation(T::MissingProductsAtMainLabel, {engine::LogValue::From("🅰️")}));
    // Brings A to 4 + 6 = 10, just the requested amount, which must be enough to send.
    senderStorage->Deposit("A", 6);
    Recheck();
    EXPECT_EQ(panel.State(), SendActionState::CanSend);
    Tap(SendButton());
    // A pull starts the selection on the receiver, the end that made the request, and leaves the
    // sender untouched.
    EXPECT_EQ(receiver->Started, std::vector<MissionDirection>{MissionDirection::Pull});
    EXPECT_TRUE(sender->Started.empty());
}

} // namespace
