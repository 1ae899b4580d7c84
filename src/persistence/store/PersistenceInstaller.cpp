#include "persistence/store/PersistenceInstaller.hpp"

#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Persistence {

void PersistenceInstaller::Install(engine::Container& container) const
{
    container
        .BindSingle<SqlitePersistenceSystem>([options = Options](engine::Resolver& r) {
            PersistenceServices services{r.Get<engine::SignalBus>(), r.Get<Core::IPersistenceConfig>(),
                                         r.Get<engine::ISettingsStore>(), r.Get<engine::IDeviceClock>(),
                                         r.Get<engine::IFrameClock>()};
            // A store beside the player's reaches neither the player's cloud save nor the save commands, which
            // stay the player's store's.
            const bool beside = options.BesideThePlayersSave;
            services.Console = beside ? nullptr : r.TryGet<engine::ConsoleRegistry>(); // none without the console
            services.Session = beside ? nullptr : &r.Get<Online::ISessionHandler>();
            services.Account = &r.Get<Online::ISaveAccount>();
            services.OperatingSystem = &r.Get<platform::IOperatingSystem>();
            services.CrashHandler = &r.Get<ISaveCrashHandler>();
            services.Analytics = &r.Get<ISaveAnalytics>();
            services.Loading = &r.Get<ISaveLoadingJobs>();
            services.RecentInput = &r.Get<IRecentInput>();
            services.Clipboard = r.TryGet<engine::IClipboard>(); // the console's, absent with it
            return std::make_unique<SqlitePersistenceSystem>(services, options);
        })
        .NonLazy()
        .TickOrder(TickOrder);
    container.BindSingle<IPersistenceSystem, SqlitePersistenceSystem>();
}

} // namespace QMX::Persistence
