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
            services.Console = r.TryGet<engine::ConsoleRegistry>();
            services.Session = r.TryGet<Online::ISessionHandler>();
            services.Account = r.TryGet<Online::ISaveAccount>();
            services.OperatingSystem = r.TryGet<platform::IOperatingSystem>();
            services.CrashHandler = r.TryGet<ISaveCrashHandler>();
            services.Analytics = r.TryGet<ISaveAnalytics>();
            services.Loading = r.TryGet<ISaveLoadingJobs>();
            services.RecentInput = r.TryGet<IRecentInput>();
            services.Clipboard = r.TryGet<engine::IClipboard>();
            return std::make_unique<SqlitePersistenceSystem>(services, options);
        })
        .NonLazy()
        .TickOrder(TickOrder);
    container.BindSingle<IPersistenceSystem, SqlitePersistenceSystem>();
}

} // namespace QMX::Persistence
