/*
 * Registers the library, the factory and the estimator, each under its concrete type, and the
 * first two also under the interfaces that other code asks for. The factory's binding fills the
 * library before it hands it over, so the order in which the container builds them doesn't matter
 * to stack creation.
 */
#include "economy/products/ProductsInstaller.hpp"

#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::Economy {

void ProductsInstaller::Install(engine::Container& container)
{
    container.BindSingle<ProductLibrary>([](engine::Resolver& r) {
        return std::make_unique<ProductLibrary>(r.Get<IProductDefinitionSource>(), r.Get<IBuildingLibraryInformation>(),
                                                r.Get<IWorldRegions>(), r.Get<engine::Localization>());
    });
    // The four interfaces lead to the ProductLibrary bound above, so their users share one set of
    // loaded definitions.
    container.BindSingle<IProducerLibrary, ProductLibrary>().NonLazy();
    container.BindSingle<IProductLibrary, ProductLibrary>();
    container.BindSingle<IRecipeLibrary, ProductLibrary>();
    container.BindSingle<IProductionChainLibrary, ProductLibrary>();

    container.BindSingle<ProductFactory>([](engine::Resolver& r) {
        // The library fills itself when the container initialises it; make sure it has before any stack is made.
        auto& library = r.Get<ProductLibrary>();
        library.Initialize();
        return std::make_unique<ProductFactory>(library);
    });
    container.BindSingle<IProductFactory, ProductFactory>().NonLazy();
    container.BindSingle<IProductCreator, ProductFactory>();
    container.BindSingle<IProductSaveCreator, ProductFactory>();

    container
        .BindSingle<ProductValueEstimatorSystem>([](engine::Resolver& r) {
            // One library serves as both arguments. The constructor just keeps the references, so
            // the library needn't be filled at this point.
            return std::make_unique<ProductValueEstimatorSystem>(r.Get<ProductLibrary>(), r.Get<ProductLibrary>());
        })
        .NonLazy();
}

} // namespace QMX::Economy
