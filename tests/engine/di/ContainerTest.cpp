/*
 * Checks the dependency container through journals and counters: bindings come first, then
 * Initialize, Tick and Dispose drive the objects, and the tests compare what was recorded with the
 * expected order. Recorder objects log into the journal of the fixture, which outlives the
 * containers because these are locals of the test bodies. Plain Wallet objects cover lookup,
 * sharing and errors, where a counter in the factory shows how often an object was made. Binding
 * has to be done before Initialize, since a later bind is rejected.
 */
#include "engine/di/Container.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

struct IWallet
{
    virtual ~IWallet() = default;
    virtual long long Money() const = 0;
};
struct IBank
{
    virtual ~IBank() = default;
};

/// A service that writes every lifecycle call into a shared journal.
class Recorder : public IInitializable, public ITickable, public IDisposable
{
public:
    // The journal is held by reference, so it must outlive the object, whose destructor still
    // writes to it. The body reads name_ because name has been moved from.
    Recorder(Journal& journal, std::string name) : journal_(journal), name_(std::move(name))
    {
        journal_.push_back("new " + name_);
    }
    ~Recorder() override { journal_.push_back("delete " + name_); }
    void Initialize() override { journal_.push_back("init " + name_); }
    void Tick() override { journal_.push_back("tick " + name_); }
    void Dispose() override { journal_.push_back("dispose " + name_); }

private:
    Journal& journal_;
    std::string name_;
};

// N serves only to make distinct types: the container finds bindings by type, so two recorders in
// one container need different numbers.
template <int N> class Named final : public Recorder
{
public:
    using Recorder::Recorder;
};

class Wallet final : public IWallet, public IBank
{
public:
    long long Money() const override { return 42; }
};

class ContainerTest : public ::testing::Test
{
protected:
    // Binds a recorder that logs under the given name and returns the binding, so that callers can
    // chain orders onto it. The factory keeps the bare name pointer and may run much later, so
    // pass a string literal.
    template <int N> Binding& Bind(Container& c, const char* name)
    {
        return c.BindSingle<Named<N>>([this, name](Resolver&) { return std::make_unique<Named<N>>(journal, name); });
    }
    // Picks the lines that start with the prefix and strips it, keeping their order: from "new a",
    // "init a" the prefix "init " gives {"a"}. The space belongs to the prefix, otherwise the
    // names would keep it in front.
    Journal Only(const std::string& prefix) const
    {
        Journal out;
        for (const auto& line : journal)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    Journal journal;
};

TEST_F(ContainerTest, TryGetCreatedAnswersOnlyWhatWasMadeAndNeverMakesIt)
{
    Container parent;
    Bind<1>(parent, "one");
    auto child = parent.CreateChild();
    child->BindSingle<IWallet, Wallet>();
    // The type is bound in the parent, yet null comes back because its object has not been made; a
    // null answer therefore does not mean unbound.
    EXPECT_EQ(child->TryGetCreated<Named<1>>(), nullptr);
    EXPECT_EQ(child->TryGetCreated<IWallet>(), nullptr);
    EXPECT_EQ(child->TryGetCreated<IBank>(), nullptr) << "unbound";
    EXPECT_TRUE(Only("new ").empty()) << "asking made nothing";
    Named<1>& one = parent.Get<Named<1>>();
    IWallet& wallet = child->Get<IWallet>();
    EXPECT_EQ(child->TryGetCreated<Named<1>>(), &one) << "found in the parent";
    EXPECT_EQ(child->TryGetCreated<IWallet>(), &wallet) << "cast to the interface it is bound under";
}

TEST_F(ContainerTest, InitTickAndDisposeFollowTheirOrders)
{
    {
        Container c;
        // Init order sorts first (-2), second (-1), then the two zeros in binding order; tick
        // order sorts first (-500), zero and second (both 0, in binding order), late (20000).
        Bind<1>(c, "zero").InitOrder(0).TickOrder(0);
        Bind<2>(c, "late").InitOrder(0).TickOrder(20000);
        Bind<3>(c, "first").InitOrder(-2).TickOrder(-500);
        Bind<4>(c, "second").InitOrder(-1).TickOrder(0);
        c.Initialize();
        c.Tick();
        EXPECT_EQ(Only("init "), (Journal{"first", "second", "zero", "late"}));
        EXPECT_EQ(Only("tick "), (Journal{"first", "zero", "second", "late"}));
    }
    // Dispose reverses the init order; equal orders go in reverse of creation.
    EXPECT_EQ(Only("dispose "), (Journal{"late", "zero", "second", "first"}));
    // Deletion ignores the order settings and runs backwards through creation, which was the
    // binding order zero, late, first, second.
    EXPECT_EQ(Only("delete "), (Journal{"second", "first", "late", "zero"}));
}

TEST_F(ContainerTest, DisposeOrderOverridesAndDependentsGoFirst)
{
    {
        Container c;
        Bind<1>(c, "used");
        // Asking for Named<1> inside the factory makes it exist before its user, so the reverse
        // order of disposal lets the user go while what it uses is not yet disposed.
        c.BindSingle<Named<2>>([this](Resolver& r) {
            r.Get<Named<1>>();
            return std::make_unique<Named<2>>(journal, "user");
        });
        // Disposal runs from high to low order. Made last, this one would go first by default; -10
        // puts it after the other two.
        Bind<3>(c, "kept").DisposeOrder(-10);
        c.Initialize();
        EXPECT_EQ(Only("new "), (Journal{"used", "user", "kept"}));
    }
    EXPECT_EQ(Only("dispose "), (Journal{"user", "used", "kept"}));
}

TEST_F(ContainerTest, LazySingletonIsCreatedOnFirstGetAndOnlyOnce)
{
    Container c;
    int made = 0;
    c.BindSingle<IWallet, Wallet>([&](Resolver&) {
        ++made;
        return std::make_unique<Wallet>();
    });
    // Wallet has no lifecycle interface, so Initialize leaves it unmade; the recorders of other
    // tests are made by this call without any Get.
    c.Initialize();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(c.Get<IWallet>().Money(), 42);
    EXPECT_EQ(&c.Get<IWallet>(), &c.Get<IWallet>());
    EXPECT_EQ(made, 1);
}

TEST_F(ContainerTest, NonLazyIsCreatedByInitialize)
{
    Container c;
    int made = 0;
    c.BindSingle<IWallet, Wallet>([&](Resolver&) {
         ++made;
         return std::make_unique<Wallet>();
     }).NonLazy();
    c.Initialize();
    EXPECT_EQ(made, 1);
}

TEST_F(ContainerTest, OneSingletonUnderSeveralInterfaces)
{
    Container c;
    int made = 0;
    c.BindSingle<IWallet, Wallet>([&](Resolver&) {
        ++made;
        return std::make_unique<Wallet>();
    });
    // Without a factory, these binds join the singleton already bound for the concrete type
    // Wallet, so the first factory serves all three types.
    c.BindSingle<IBank, Wallet>();
    c.BindSingle<Wallet>();
    Wallet& self = c.Get<Wallet>();
    // The two interfaces are different subobjects of one Wallet, so the casts adjust the address
    // before comparing.
    EXPECT_EQ(&c.Get<IWallet>(), static_cast<IWallet*>(&self));
    EXPECT_EQ(&c.Get<IBank>(), static_cast<IBank*>(&self));
    EXPECT_EQ(made, 1);
    EXPECT_THROW(c.BindSingle<Wallet>([](Resolver&) { return std::make_unique<Wallet>(); }), BindingException);
}

TEST_F(ContainerTest, SharedLifecycleObjectRunsOnce)
{
    Container c;
    struct IA
    {
        virtual ~IA() = default;
    };
    struct Both final : IA, ITickable
    {
        int ticks = 0;
        void Tick() override { ++ticks; }
    };
    // One object reachable under two types must enter the tick list once; a list built per bound
    // type would leave ticks at 2.
    c.BindSingle<IA, Both>();
    c.BindSingle<Both>();
    c.Initialize();
    c.Tick();
    EXPECT_EQ(c.Get<Both>().ticks, 1);
}

TEST_F(ContainerTest, UnboundTypeErrorNamesTheType)
{
    Container c;
    EXPECT_EQ(c.TryGet<IWallet>(), nullptr);
    try {
        c.Get<IWallet>();
        FAIL();
    } catch (const ResolveException& ex) {
        // The spelling of the anonymous namespace is that of GCC and Clang, so the expected text
        // depends on the compiler.
        EXPECT_NE(std::string(ex.what()).find("engine::(anonymous namespace)::IWallet"), std::string::npos)
            << ex.what();
    }
}

TEST_F(ContainerTest, MissingDependencyNamesTheChain)
{
    Container c;
    // Wallet implements IWallet but is bound only under IBank, and base classes are not bound by
    // themselves, so the inner Get finds nothing.
    c.BindSingle<IBank, Wallet>([](Resolver& r) {
        r.Get<IWallet>();
        return std::make_unique<Wallet>();
    });
    try {
        c.Get<IBank>();
        FAIL();
    } catch (const ResolveException& ex) {
        const std::string what = ex.what();
        EXPECT_NE(what.find("IWallet"), std::string::npos) << what;
        EXPECT_NE(what.find("while creating engine::(anonymous namespace)::Wallet"), std::string::npos) << what;
    }
}

// The error names the missing type, the binding that asked and the installer that bound it; a direct ask from
// an installer names the installer.
TEST_F(ContainerTest, MissingDependencyNamesWhoAskedForIt)
{
    Container c;
    {
        // The scope gives its name to bindings made while it is open. It has closed before the
        // Get, so the name in the message comes from the binding.
        Container::InstallerScope scope(c, "BankInstaller");
        c.BindSingle<IBank, Wallet>([](Resolver& r) {
            r.Get<IWallet>();
            return std::make_unique<Wallet>();
        });
    }
    struct Case
    {
        std::function<void()> Ask;
        std::vector<std::string> Named;
    };
    const std::vector<Case> cases = {
        {[&] { c.Get<IBank>(); },
         {"No binding for type 'engine::(anonymous namespace)::IWallet'",
          "while creating engine::(anonymous namespace)::Wallet, bound by BankInstaller"}},
        {[&] {
             // Here the scope is open during the ask and no factory is running, so the installer
             // is named as the one asking.
             Container::InstallerScope scope(c, "ShopInstaller");
             c.Get<IWallet>();
         },
         {"No binding for type 'engine::(anonymous namespace)::IWallet' (asked by ShopInstaller)"}},
    };
    for (const Case& test : cases) {
        try {
            test.Ask();
            FAIL();
        } catch (const ResolveException& ex) {
            for (const std::string& part : test.Named)
                EXPECT_NE(std::string(ex.what()).find(part), std::string::npos) << ex.what();
        }
    }
}

struct CycleA
{};
struct CycleB
{};

TEST_F(ContainerTest, CycleIsDetectedWithTheWholeLoop)
{
    Container c;
    c.BindSingle<CycleA>([](Resolver& r) {
        r.Get<CycleB>();
        return std::make_unique<CycleA>();
    });
    c.BindSingle<CycleB>([](Resolver& r) {
        r.Get<CycleA>();
        return std::make_unique<CycleB>();
    });
    try {
        c.Get<CycleA>();
        FAIL();
    } catch (const ResolveException& ex) {
        EXPECT_NE(std::string(ex.what()).find("Circular dependency: engine::(anonymous namespace)::CycleA -> "
                                              "engine::(anonymous namespace)::CycleB -> "
                                              "engine::(anonymous namespace)::CycleA"),
                  std::string::npos)
            << ex.what();
    }
    // The failed attempt leaves nothing half-made behind.
    EXPECT_THROW(c.Get<CycleB>(), ResolveException);
}

TEST_F(ContainerTest, FailingFactoryCanBeRetried)
{
    Container c;
    int calls = 0;
    // Call 1 throws and call 2 succeeds, which works only if the failed try is not remembered as
    // the singleton.
    c.BindSingle<IWallet, Wallet>([&](Resolver&) -> std::unique_ptr<Wallet> {
        if (++calls == 1) throw std::runtime_error("not yet");
        return std::make_unique<Wallet>();
    });
    EXPECT_THROW(c.Get<IWallet>(), std::runtime_error);
    EXPECT_EQ(c.Get<IWallet>().Money(), 42);
}

TEST_F(ContainerTest, ChildResolvesFromParentAndMayShadowIt)
{
    Container project;
    Wallet projectWallet, sceneWallet;
    project.BindInstance<IWallet>(projectWallet);
    project.BindSingle<IBank, Wallet>();
    auto scene = project.CreateChild();
    EXPECT_EQ(&scene->Get<IWallet>(), &projectWallet);
    // Binding after the child has already answered from the parent still takes effect, so the
    // earlier answer must not have been cached in the child.
    scene->BindInstance<IWallet>(sceneWallet);
    EXPECT_EQ(&scene->Get<IWallet>(), &sceneWallet);
    EXPECT_EQ(&project.Get<IWallet>(), &projectWallet);
    EXPECT_EQ(&scene->Get<IBank>(), &project.Get<IBank>());
    EXPECT_EQ(scene->Parent(), &project);
}

TEST_F(ContainerTest, ChildLifecycleIsItsOwnAndEndsFirst)
{
    {
        Container project;
        Bind<1>(project, "project");
        project.Initialize();
        auto scene = project.CreateChild();
        Bind<2>(*scene, "scene");
        scene->Initialize();
        scene->Tick();
        project.Tick();
        EXPECT_EQ(Only("tick "), (Journal{"scene", "project"}));
        // The parent dies first: its child is disposed before it and then detached.
        auto* orphan = scene.release();
        // Ownership passes to a pointer declared after project, so the child object is destroyed
        // first at the end of the block, and orphan stays readable until then.
        std::unique_ptr<Container> holder{orphan};
        project.Dispose();
        EXPECT_EQ(Only("dispose "), (Journal{"scene", "project"}));
        EXPECT_TRUE(orphan->Disposed());
    }
    EXPECT_EQ(Only("delete "), (Journal{"scene", "project"}));
}

TEST_F(ContainerTest, InstanceIsNotOwnedButTakesPartInTheLifecycle)
{
    // Declared outside the block so that it outlives the container, which calls it but does not
    // delete it; hence no "delete" line in the journal when it is compared.
    Named<7> service{journal, "instance"};
    {
        Container c;
        c.BindInstance(service).InitOrder(5);
        c.Initialize();
        c.Tick();
    }
    EXPECT_EQ(journal, (Journal{"new instance", "init instance", "tick instance", "dispose instance"}));
}

TEST_F(ContainerTest, FactoryMakesANewObjectEachTime)
{
    Container c;
    int made = 0;
    c.BindFactory<Wallet>([&](Resolver&) {
        ++made;
        return std::make_unique<Wallet>();
    });
    auto child = c.CreateChild();
    auto a = child->Create<Wallet>();
    auto b = c.Create<Wallet>();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(made, 2);
    EXPECT_THROW(c.Create<IWallet>(), ResolveException);
}

TEST_F(ContainerTest, BindingMistakesAreRejected)
{
    Container c;
    c.BindSingle<IWallet, Wallet>();
    EXPECT_THROW((c.BindSingle<IWallet, Wallet>()), BindingException);
    Wallet w;
    EXPECT_THROW(c.BindInstance<IWallet>(w), BindingException);
    c.Initialize();
    EXPECT_THROW((c.BindSingle<IBank, Wallet>()), BindingException);
    EXPECT_THROW(c.Initialize(), BindingException);
}

TEST_F(ContainerTest, EveryDisposableRunsWhenOneThrows)
{
    struct Throws final : IDisposable
    {
        void Dispose() override { throw std::runtime_error("dispose failed"); }
    };
    Container c;
    Bind<1>(c, "a");
    c.BindSingle<Throws>().NonLazy();
    Bind<2>(c, "b");
    c.Initialize();
    EXPECT_THROW(c.Dispose(), std::runtime_error);
    // The throwing object sits between b and a in the reverse order, so the entry for a shows that
    // disposal went on before the exception reached the caller.
    EXPECT_EQ(Only("dispose "), (Journal{"b", "a"}));
    c.Dispose(); // once only
    EXPECT_EQ(Only("dispose ").size(), 2u);
}

struct WalletInstaller
{
    void Install(Container& c) { c.BindSingle<IWallet, Wallet>(); }
};
void InstallBank(Container& c)
{
    c.BindSingle<IBank, Wallet>();
}

TEST_F(ContainerTest, InstallersBindIntoTheContainer)
{
    Container c;
    c.Install<WalletInstaller>();
    c.Install(&InstallBank);
    // nullptr converts to an empty unique_ptr, so the bind is accepted and the error shows only at
    // the Get.
    c.Install([](Container& inner) { inner.BindSingle<Named<9>>([](Resolver&) { return nullptr; }); });
    EXPECT_EQ(c.Get<IWallet>().Money(), 42);
    EXPECT_TRUE(c.IsBound<IBank>());
    EXPECT_THROW(c.Get<Named<9>>(), ResolveException); // a factory returning null is an error
}

TEST_F(ContainerTest, DisposeDuringTickStopsTheRemainingTicks)
{
    // e.g. a service that quits the game from its Tick: the later ones must not tick a disposed container.
    struct Quitter final : ITickable
    {
        Container* Owner = nullptr;
        void Tick() override { Owner->Dispose(); }
    };
    Container c;
    // Made without a factory, so Owner is null until the test sets it below, which must happen
    // before the first Tick.
    c.BindSingle<Quitter>().TickOrder(-1);
    Bind<1>(c, "after").TickOrder(0);
    c.Initialize();
    c.Get<Quitter>().Owner = &c;
    c.Tick();
    EXPECT_TRUE(c.Disposed());
    EXPECT_EQ(Only("tick "), Journal{});
    EXPECT_EQ(Only("dispose "), Journal{"after"});
}

} // namespace
} // namespace engine
