/*
 * Drives a storage component through deposits, withdrawals, marks and save round trips, and checks
 * both its counters and the events it raises. Most tests share a fixture whose subscription copies
 * each amount change into a vector, so a test can compare the exact sequence of events with what
 * it expects. Stock, reservation marks and delivery marks are separate counters on one product
 * entry, and the tests move them one at a time to show that none limits another. The loading tests
 * build a second world, so that a restored storage registers its id in a registry of its own.
 */
#include "mapobjects/components/Storage.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/shared/Errors.hpp"
#include "engine/log/MemorySink.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace {

using QMX::MapObjects::Storage;

// One recorded event in comparable form. The defaulted equality lets a test match a whole vector
// of events, which also fails on an event too many or in the wrong order.
struct Change
{
    std::string Id;
    int64_t Current, Delta;
    bool operator==(const Change&) const = default;
};

struct StorageFixture : ::testing::Test
{
    motest::World world;
    Storage& storage = world.Object("House").AddComponent<Storage>(world.products, world.factory, world.ids);
    std::vector<Change> changes;
    // Must stay declared after the storage and the vector: its initializer subscribes to the first
    // and its callback writes to the second.
    engine::Subscription recording =
        storage.OnProductAmountChanged().Subscribe([this](Storage&, const QMX::Core::ProductAmountChangedArgs& a) {
            changes.push_back({a.ProductId, a.CurrentAmount, a.ValueChange});
        });
    void SetUp() override { storage.Initialize("OWNER"); }
};

TEST_F(StorageFixture, WithdrawTakesAtMostWhatIsHeldAndReportsTheSignedChange)
{
    // Each row gives the stock, the request, the amount returned and the rest. With 4 held and 10
    // asked, 4 come out and 0 stay; with 4 held and 3 asked, 1 stays.
    struct Case
    {
        int64_t held, asked, taken, left;
    } const cases[] = {{4, 10, 4, 0}, {4, 3, 3, 1}, {4, 4, 4, 0}, {0, 2, 0, 0}, {7, 0, 0, 7}};
    for (const auto& c : cases) {
        storage.ClearStorage();
        storage.Deposit("A", c.held);
        // The deposit above raises an event of its own. Clearing here leaves the withdrawal's
        // event as the only one to compare.
        changes.clear();
        EXPECT_EQ(storage.Withdraw("A", c.asked), c.taken) << c.held << " " << c.asked;
        EXPECT_EQ(storage.GetStoredProductAmount("A"), c.left);
        // The change is negative for a withdrawal, and an event comes even when nothing moved: the
        // rows {0, 2} and {7, 0} both expect one with a change of 0.
        EXPECT_EQ(changes, (std::vector<Change>{{"A", c.left, -c.taken}}));
    }
}

TEST_F(StorageFixture, WithdrawingAnUnknownProductRegistersNothing)
{
    int registered = 0;
    auto sub = storage.OnProductRegistered().Subscribe([&](Storage&, QMX::Economy::IProduct&) { ++registered; });
    EXPECT_EQ(storage.Withdraw("A", 5), 0);
    // The event is raised for a product that has no entry, with amount and change both 0, while
    // the list of products stays empty.
    EXPECT_EQ(changes, (std::vector<Change>{{"A", 0, 0}}));
    EXPECT_TRUE(storage.AllProducts().empty());
    storage.Deposit("B", 0); // a deposit of 0 registers, with its event
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(changes.back(), (Change{"B", 0, 0}));
    // Asking for 0 tells registered from unknown: B has an entry with amount 0 and passes, A was
    // never registered and fails.
    EXPECT_TRUE(storage.HasProduct("B", 0));
    EXPECT_FALSE(storage.HasProduct("A", 0));
}

TEST_F(StorageFixture, NegativeAmountsAreRefusedAndChangeNothing)
{
    storage.Deposit("A", 3);
    // The inner try checks the message and then rethrows, because EXPECT_THROW needs the exception
    // to leave the block in order to check its type.
    EXPECT_THROW(
        {
            try {
                storage.Deposit("A", -1);
            } catch (const QMX::Core::ArgumentError& e) {
                EXPECT_STREQ(e.what(), "Can't deposit negative amount.");
                throw;
            }
        },
        QMX::Core::ArgumentError);
    EXPECT_THROW(
        {
            try {
                storage.Withdraw("A", -1);
            } catch (const QMX::Core::ArgumentError& e) {
                EXPECT_STREQ(e.what(), "Can't withdraw negative amount.");
                throw;
            }
        },
        QMX::Core::ArgumentError);
    // Neither refused call touched the stock, so the first deposit of 3 is still there.
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 3);
}

TEST_F(StorageFixture, MarksAreCountersTheStockDoesNotBound)
{
    engine::ScopedMemorySink log;
    // Reserving 7 with nothing in stock is accepted, and the stock stays at 0.
    storage.LockProductReservation("A", 7);
    EXPECT_EQ(storage.GetStoredProduct("A").ReservedAmount(), 7);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 0);
    // Freeing more than was reserved is not clamped: 7 - 9 gives -2.
    storage.FreeProductReservation("A", 9);
    EXPECT_EQ(storage.GetStoredProduct("A").ReservedAmount(), -2);
    storage.LockProductDelivery("B", 0); // reported, and still applied
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Assertion failed"));
    EXPECT_EQ(storage.GetStoredProduct("B").DeliveredAmount(), 0);
}

// A mission of 10 between a sender holding 10 and a receiver holding none.
TEST(Storage, MissionProtocolAndIsEmpty)
{
    motest::World world;
    auto& sender = world.Object("Sender").AddComponent<Storage>(world.products, world.factory, world.ids);
    auto& receiver = world.Object("Receiver").AddComponent<Storage>(world.products, world.factory, world.ids);
    sender.Initialize("S");
    receiver.Initialize("R");
    sender.Deposit("A", 10);
    // Withdrawing does not reserve. The batch leaves the stock first and is then marked as
    // reserved at the sender, so it is counted in one place only, and the receiver marks the same
    // 10 as incoming.
    EXPECT_EQ(sender.Withdraw("A", 10), 10);
    sender.LockProductReservation("A", 10);
    receiver.LockProductDelivery("A", 10);

    EXPECT_EQ(sender.GetStoredProductAmount("A"), 0);
    EXPECT_EQ(sender.GetStoredProduct("A").ReservedAmount(), 10);
    EXPECT_EQ(receiver.GetStoredProduct("A").DeliveredAmount(), 10);
    // Both storages have no stock here, so the flags decide: each flag makes one kind of mark
    // count against being empty. The sender has only a reservation and the receiver only an
    // incoming mark, so each is non-empty for its own flag and empty for the other.
    struct Case
    {
        const Storage& storage;
        bool reservations, deliveries, empty;
    } const cases[] = {{sender, false, false, true},   {receiver, false, false, true}, {sender, true, false, false},
                       {receiver, false, true, false}, {sender, false, true, true},    {receiver, true, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.storage.IsEmpty(c.reservations, c.deliveries), c.empty)
            << c.storage.AttachedObjectId() << c.reservations << c.deliveries;

    // Stock and reservations never cancel out into "empty": 5 held, 5 reserved.
    sender.Deposit("A", 5);
    // Leaves 10 - 5 = 5 reserved beside the 5 just deposited. A check that subtracted one from the
    // other would get 0 here.
    sender.FreeProductReservation("A", 5);
    EXPECT_FALSE(sender.IsEmpty(true, false));

    // Pick-up and drop of the batch.
    sender.FreeProductReservation("A", 5);
    receiver.Deposit("A", 10);
    // The deposit does not lower the incoming mark by itself; the mark has to be freed separately
    // to get back to 0.
    receiver.FreeProductDelivery("A", 10);
    EXPECT_EQ(receiver.GetStoredProductAmount("A"), 10);
    // The incoming mark is already gone, so it is the stock of 10 alone that makes the storage
    // non-empty.
    EXPECT_TRUE(receiver.IsEmpty(false, true) == false);
    EXPECT_EQ(receiver.GetStoredProduct("A").DeliveredAmount(), 0);
}

TEST_F(StorageFixture, SaveAndLoadKeepIdOwnerOrderAndCounters)
{
    // C, A and B get their entries in this order, and not alphabetically, so a load that sorted
    // them would show. A has an amount of 0 and B only an incoming mark, yet both must survive the
    // save.
    storage.Deposit("C", 3);
    storage.Deposit("A", 0);
    storage.LockProductReservation("C", 2);
    storage.LockProductDelivery("B", 4);
    const auto saved = storage.GetSaveSnapshot();

    // A separate world has its own id registry, so the loaded storage can take the same id while
    // the first one is still alive.
    motest::World other;
    auto& loaded = other.Object("Again").AddComponent<Storage>(other.products, other.factory, other.ids);
    loaded.Initialize(saved);
    EXPECT_EQ(loaded.Id(), storage.Id());
    EXPECT_EQ(loaded.Id().size(), 16u);
    EXPECT_EQ(loaded.ObjectName(), "Storage_" + storage.Id());
    EXPECT_EQ(loaded.AttachedObjectId(), "OWNER");
    std::vector<std::string> order;
    for (const auto* p : loaded.AllProducts())
        order.push_back(p->ProductDefinition().ProductId());
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(loaded.GetStoredProduct("C").ReservedAmount(), 2);
    EXPECT_EQ(loaded.GetStoredProduct("B").DeliveredAmount(), 4);
    // Loading also registers the component, so a lookup by the saved id finds this very object.
    EXPECT_EQ(&other.ids.GetIdentifiableById(loaded.Id()), &loaded);
    const auto again = loaded.GetSaveSnapshot();
    ASSERT_EQ(again.ProductsStorage->size(), 3u);
    EXPECT_EQ((*again.ProductsStorage->Find("C"))->ProductAmount, 3);
}

TEST_F(StorageFixture, ADepositSaturatesAtTheLargestAmount)
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    storage.Deposit("A", Max - 10);
    changes.clear();
    storage.Deposit("A", 100);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), Max);
    // Only 10 fitted below the limit, so the event reports 10 and not the 100 that were offered.
    EXPECT_EQ(changes, (std::vector<Change>{{"A", Max, 10}})) << "the event says what was added";
}

TEST_F(StorageFixture, AStackTheSaveCannotHoldIsDroppedOrRepairedOnLoad)
{
    using Box = QMX::Persistence::Box<QMX::Persistence::ProductSaveModel>;
    auto stack = [](const std::string& id, int64_t amount, int64_t reserved, int64_t delivered) {
        Box b = Box::Make();
        b->ProductId = id;
        b->ProductAmount = amount;
        b->LockedReservationAmount = reserved;
        b->LockedDeliveryAmount = delivered;
        return b;
    };
    // Starts from a real snapshot, so that only the three stacks set below are out of order.
    auto saved = storage.GetSaveSnapshot();
    saved.ProductsStorage->Set("Unknown", stack("Unknown", 5, 0, 0));
    saved.ProductsStorage->Set("A", stack("A", -4, -1, 2));
    saved.ProductsStorage->Set("C", stack("C", 7, 0, -3));
    QMX::Persistence::LoadRepairs repairs;
    motest::World other;
    auto& loaded = other.Object("Again").AddComponent<Storage>(other.products, other.factory, other.ids);
    {
        // Repairs are collected while this scope is alive, so the load has to happen inside the
        // block.
        QMX::Persistence::LoadRepairs::Scope collecting(repairs);
        loaded.Initialize(saved);
    }
    // Negative counters become 0 one by one, and valid ones beside them are kept: A loses its -4
    // and -1 but keeps the 2 incoming, C keeps its 7.
    struct Case
    {
        const char* id;
        int64_t amount, reserved, delivered;
    } const cases[] = {{"A", 0, 0, 2}, {"C", 7, 0, 0}};
    ASSERT_EQ(loaded.AllProducts().size(), 2u) << "the unknown product is dropped";
    for (const Case& c : cases) {
        const auto& product = loaded.GetStoredProduct(c.id);
        EXPECT_EQ(product.Amount(), c.amount) << c.id;
        EXPECT_EQ(product.ReservedAmount(), c.reserved) << c.id;
        EXPECT_EQ(product.DeliveredAmount(), c.delivered) << c.id;
    }
    // One note for each repair: the dropped product, A's amount, A's reservation and C's incoming
    // mark.
    EXPECT_EQ(repairs.Notes().size(), 4u);
}

// Reloading an existing storage replaces its id and contents, but the owner in the save
// ("SOMEONE") is ignored in favour of the current one.
TEST_F(StorageFixture, ReloadTakesTheSavedIdAndKeepsTheOwner)
{
    QMX::Persistence::StorageComponentSaveModel saved;
    saved.Id = "SAVEDSTORAGEID01";
    saved.AttachedObjectId = "SOMEONE";
    saved.ProductsStorage.emplace();
    QMX::Persistence::ProductSaveModel stack;
    stack.ProductId = "D";
    stack.ProductAmount = 9;
    saved.ProductsStorage->Set("D", QMX::Persistence::Box<QMX::Persistence::ProductSaveModel>(stack));
    const std::string oldId = storage.Id();
    storage.Reload(saved);
    EXPECT_EQ(storage.Id(), "SAVEDSTORAGEID01");
    EXPECT_EQ(storage.AttachedObjectId(), "OWNER");
    // The registry has to follow the change of id: the old id no longer resolves, the saved one
    // finds this storage, and destroying the object removes that one too.
    EXPECT_EQ(world.ids.TryGetIdentifiableById(oldId), nullptr);
    EXPECT_EQ(world.ids.TryGetIdentifiableById("SAVEDSTORAGEID01"), &storage);
    EXPECT_EQ(storage.GetStoredProductAmount("D"), 9);
    storage.Object().DestroyImmediate();
    EXPECT_EQ(world.ids.TryGetIdentifiableById("SAVEDSTORAGEID01"), nullptr);
}

TEST_F(StorageFixture, WithdrawAllAndStoredProducts)
{
    storage.Deposit("A", 5);
    storage.Deposit("B", 0);
    storage.Deposit("C", 2);
    // Only entries with stock count here, so B with its 0 is left out. The next line sums the
    // amounts: 5 + 0 + 2 = 7.
    EXPECT_EQ(storage.GetStoredProducts().size(), 2u);
    EXPECT_EQ(storage.ProductsCount(), 7);
    // The limit applies to each product and not to the total: A gives 3 of its 5, C gives the 2 it
    // has.
    const auto taken = storage.WithdrawAll(3);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->Amount(), 3);
    EXPECT_EQ(taken[1]->Amount(), 2);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 2);
    // A still holds 2 and is removed all the same. B and C remain, although both are at 0 by now.
    storage.UnregisterProduct("A");
    EXPECT_EQ(storage.AllProducts().size(), 2u);
    EXPECT_THROW(storage.Deposit("Nope", 1), QMX::Core::KeyNotFoundError);
    // The failed deposit left no entry behind for the unknown product.
    EXPECT_EQ(storage.AllProducts().size(), 2u);
}

} // namespace
