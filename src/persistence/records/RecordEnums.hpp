#pragma once

#include "core/shared/SharedEnums.hpp"
#include "persistence/records/TaskId.hpp"

namespace QMX::Persistence {

// The shared enumerations that records store as their int32 numbers.
using Core::ApplicableGameProperty;
using Core::BuildingState;
using Core::CurrencyDepositReason;
using Core::CurrencyType;
using Core::DiamondGrantReason;
using Core::DropStashType;
using Core::EffectTargetType;
using Core::EffectValueType;
using Core::MapViewState;
using Core::MissionStatus;
using Core::MovableState;
using Core::ProductExtractorState;
using Core::ProductOrderCategory;
using Core::ProductProcessorState;
using Core::ProductSaleSlotState;
using Core::ProductSaleState;
using Core::ProgressionStatus;
using Core::ProgressUnlockType;
using Core::PurchasableState;
using Core::Rarity;
using Core::RegionState;
using Core::SpecialOfferGroup;
using Core::TransporterState;
using Core::UpgradableState;
using Core::VehicleType;
using Core::WorldPresenceState;
namespace PremiumIds = Core::PremiumIds;

} // namespace QMX::Persistence
