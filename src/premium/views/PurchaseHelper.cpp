/*
 * Runs one package purchase and shows its course in a panel that removes itself. The coroutine
 * makes the panel, waits for the store's answer and turns a known result or a handled exception
 * into an Outcome and a matching call on the panel. That call sets the text and effects, starts
 * the countdown to the panel's end and lastly marks the result as set. The panel can be destroyed
 * while the purchase is running, so the coroutine holds it through a Ref and tests it after the
 * wait; the Outcome does not depend on it.
 */
#include "premium/views/PurchaseHelper.hpp"

#include <stdexcept>
#include <string>

#include "core/resources/SharedResources.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/store/PremiumShopServiceException.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/BusyIndicators.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PurchaseHelper"};
using UI::Translations;
using UI::Translator;

std::string PaymentResultName(PaymentResult result)
{
    switch (result) {
    case PaymentResult::Completed:
        return "Completed";
    case PaymentResult::Delayed:
        return "Delayed";
    }
    // A value without a name comes out as its number, so 7 gives "7". PurchasePackageAsync relies
    // on this: it logs the result before its switch rejects unknown ones, and puts the same text
    // in the exception.
    return std::to_string(static_cast<int>(result));
}

std::string ErrorTypeName(PremiumServiceErrorType type)
{
    switch (type) {
    case PremiumServiceErrorType::NetworkError:
        return "NetworkError";
    case PremiumServiceErrorType::InternalError:
        return "InternalError";
    case PremiumServiceErrorType::PurchaseFailure:
        return "PurchaseFailure";
    }
    return std::to_string(static_cast<int>(type));
}

} // namespace

// ---- indicator ----

PremiumPurchaseProcessingIndicator& PremiumPurchaseProcessingIndicator::Create(engine::SceneObject& parent)
{
    // It only tells: the player may close the view behind it while it counts down.
    engine::UiBuilder root(parent.AddChild("PremiumPurchaseProcessingIndicator"));
    root.Stretch().Group(1, false, false);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Size({900, 560}).Image(ViewStyle::Panel);
    Parts parts;
    engine::UiBuilder icon = panel.Child("PackageIcon");
    icon.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -40}).Size({200, 200}).Label("", 150);
    parts.PackageIcon = icon.Get<engine::Text>();
    engine::UiBuilder label = panel.Child("Label");
    // The label is anchored to both sides, so its width is the panel's less 80: 900 - 80 = 820.
    label.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 130}).Size({-80, 170});
    parts.Label = &ViewStyle::FitLabel(label, 44);
    engine::UiBuilder busy = panel.Child("Spinner");
    busy.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({80, 80}).Label("⏳", 60);
    parts.Spinner = &busy.Add<UI::DorVaneBusyIndicator>();
    engine::UiBuilder slider = panel.AddSlider("Slider", 0, 1, 0);
    // Shares its place with the spinner: both are centred 80 units above the panel's bottom (40 +
    // 80 / 2 and 60 + 40 / 2). The spinner is busy during the purchase, and the slider appears
    // only with the result.
    slider.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 60}).Size({600, 40});
    parts.Slider = slider.Get<engine::Slider>();
    // Without a handle and without input the slider serves as a plain progress bar.
    if (engine::SceneObject* handle = slider.Object().FindChild("Handle Slide Area")) handle->SetActive(false);
    // The fill image can be missing, so SliderFill may be null and is tested wherever it is
    // coloured.
    parts.SliderFill =
        parts.Slider->FillRect() ? parts.Slider->FillRect()->Object().GetComponent<engine::Image>() : nullptr;
    parts.Slider->SetInteractable(false);
    auto& indicator = root.Add<PremiumPurchaseProcessingIndicator>();
    indicator.parts_ = parts;
    return indicator;
}

// Must run before Initialize, which reads shared_ and tweens_. Only addresses are kept, so the
// services must outlive the indicator.
void PremiumPurchaseProcessingIndicator::Inject(engine::Container& container)
{
    audio_ = &container.Get<UI::IAudioEmission>();
    shared_ = &container.Get<Core::ISharedResources>();
    tweens_ = &container.Get<engine::TweenManager>();
}

void PremiumPurchaseProcessingIndicator::Initialize(const Core::IPremiumPackage& package)
{
    parts_.PackageIcon->SetText(package.PackageIcon());
    parts_.Slider->Object().SetActive(false);
    parts_.Spinner->SetIsBusy(true);
    if (parts_.SliderFill) parts_.SliderFill->SetColor(shared_->GetSharedColor("PositiveColor").Color());
    parts_.Label->SetText(Translator::GetTranslation(Translations::PurchaseProcessOngoing));
    auto& icon = *parts_.PackageIcon->Object().GetComponent<engine::RectTransform>();
    // The resting place is read before the icon is lifted, and the tween ends there: from y = -40
    // the icon starts at -40 + IconDropHeight and falls back to -40. A second Initialize during
    // the drop would take a point in mid-air for the resting place.
    const engine::Vec2 at = icon.AnchoredPosition();
    icon.SetAnchoredPosition({at.x, at.y + IconDropHeight});
    drop_ = engine::UiTweens(*tweens_).AnchorPos(icon, at, 1.5f);
    drop_.SetEase(engine::Ease::OutCubic).SetId("PremiumPurchaseIndicatorIconDropdown");
}

// Unlike the other results it leaves the icon's colour alone, and the slider keeps the positive
// colour from Initialize.
void PremiumPurchaseProcessingIndicator::SetPurchased()
{
    punch_ =
        engine::TransformTweens(*tweens_).PunchScale(parts_.PackageIcon->Transform(), {0.3f, 0.3f, 0.3f}, 0.5f, 0, 0);
    punch_.SetEase(engine::Ease::OutCubic).SetId("PremiumPurchaseIndicatorIconPunch");
    parts_.Label->SetText(Translator::GetTranslation(Translations::PurchaseProcessCompleted));
    audio_->PlayPremiumShopPurchaseSuccessfulSfx();
    CreateKillSequence(PurchasedSeconds);
    SetStatus();
}

// Shares the positive colour with a completed purchase, but plays no sound.
void PremiumPurchaseProcessingIndicator::SetDelayed()
{
    Tint("PositiveColor", "PremiumPurchaseIndicatorIconDelayedColor");
    parts_.Label->SetText(Translator::GetTranslation(Translations::PaymentDelayedIndicatorMessage));
    CreateKillSequence(DelayedSeconds);
    SetStatus();
}

// Takes the negative colour as a failure does, but plays no sound and shows no error code.
void PremiumPurchaseProcessingIndicator::SetCanceled()
{
    Tint("NegativeColor", "PremiumPurchaseIndicatorIconCancelledColor");
    parts_.Label->SetText(Translator::GetTranslation(Translations::PaymentCancelledIndicatorMessage));
    CreateKillSequence(CanceledSeconds);
    SetStatus();
}

// A purchase the player cancelled does not come here: PurchasePackageAsync sorts it out first and
// calls SetCanceled.
void PremiumPurchaseProcessingIndicator::SetFailed(const PremiumShopServiceException& exception)
{
    Tint("NegativeColor", "PremiumPurchaseIndicatorIconErrorColor");
    const engine::LogValue code = engine::LogValue::From(exception.ErrorCode());
    std::string text;
    switch (exception.Type()) {
    case PremiumServiceErrorType::NetworkError:
        text = Translator::GetTranslation(Translations::PurchaseProcessFailedErrorNetwork, {code});
        break;
    case PremiumServiceErrorType::InternalError:
        // A purchase started while another is still under way reads as unknown, with its code.
        text = Translator::GetTranslation(
            exception.ErrorCode() == static_cast<int32_t>(PremiumShopExceptionCode::PreviousPurchaseInProgress)
                ? Translations::PurchaseProcessFailedUnknown
                : Translations::PurchaseProcessFailedInternalError,
            {code});
        break;
    case PremiumServiceErrorType::PurchaseFailure:
        // Reads the same as an internal error; the code in the text is what can tell the two
        // apart.
        text = Translator::GetTranslation(Translations::PurchaseProcessFailedInternalError, {code});
        break;
    default:
        // Reached only by a type outside the three named ones; this text carries no code.
        text = Translator::GetTranslation(Translations::PurchaseProcessFailedUnknown);
        break;
    }
    parts_.Label->SetText(text);
    audio_->PlayPremiumShopPurchaseNotSuccessfulSfx();
    CreateKillSequence(FailedSeconds);
    SetStatus();
}

void PremiumPurchaseProcessingIndicator::Tint(const char* sharedColour, const char* tweenId)
{
    const engine::Color colour = shared_->GetSharedColor(sharedColour).Color();
    // The fill changes at once because the slider is still hidden here: callers run
    // CreateKillSequence, which shows it, after this. The icon is in view and fades over 0.75 s.
    if (parts_.SliderFill) parts_.SliderFill->SetColor(colour);
    colour_ = engine::UiTweens(*tweens_).Colour(*parts_.PackageIcon, colour, 0.75f);
    colour_.SetId(tweenId);
}

void PremiumPurchaseProcessingIndicator::CreateKillSequence(float seconds)
{
    // A countdown under way is left as it is, so a further call neither restarts nor lengthens it.
    if (kill_.IsActive()) return;
    parts_.Spinner->SetIsBusy(false);
    parts_.Slider->Object().SetActive(true);
    parts_.Slider->SetValueWithoutNotify(0);
    engine::Ref<PremiumPurchaseProcessingIndicator> self(*this);
    // Captured as a plain pointer, so the sequence must not run on once the panel is gone;
    // OnDestroy kills it.
    engine::Slider* slider = parts_.Slider;
    kill_ = tweens_->NewSequence();
    kill_.SetId("PremiumPurchaseIndicatorKillSequence");
    // The bar is also the clock: it goes from 0 to 1 in `seconds`, and the callback appended after
    // it then destroys the whole panel.
    kill_.Append(tweens_->To<float>([slider] { return slider->Value(); },
                                    [slider](float v) { slider->SetValueWithoutNotify(v); }, 1.0f, seconds));
    kill_.AppendCallback([self] {
        if (self) self->Object().Destroy();
    });
}

// Lets a panel take one result only. The result methods call it last, so on a second call the text
// and effects have already changed when it throws.
void PremiumPurchaseProcessingIndicator::SetStatus()
{
    if (resultSet_)
        throw std::logic_error("Tried to set PremiumPurchaseIndicator result status twice. This is not allowed.");
    resultSet_ = true;
}

// The tweens write to the icon and the slider, so they must stop with the panel, which may go in
// the middle of one. Some handles may never have been started: punch_ is set only by SetPurchased,
// colour_ only by the other results.
void PremiumPurchaseProcessingIndicator::OnDestroy()
{
    drop_.Kill();
    punch_.Kill();
    colour_.Kill();
    kill_.Kill();
}

// ---- helper ----

engine::Task<PurchaseHelper::Outcome> PurchaseHelper::PurchasePackageAsync(const Core::IPremiumPackage& package,
                                                                           engine::SceneObject& indicatorHost,
                                                                           IPremiumStore& shop)
{
    // Copied so that nothing after the co_await reads `package`, a reference the caller may have
    // let go by then.
    const std::string packageId = package.PackageId();
    kLog.Information("Purchasing package: {PackageId}.", packageId);
    engine::Ref<PremiumPurchaseProcessingIndicator> indicator(
        &PremiumPurchaseProcessingIndicator::Create(indicatorHost));
    // Needs no test, as the panel was made just above and the coroutine has not been suspended
    // since. After the wait each use is tested.
    indicator->Initialize(package);
    try {
        // Started inside the try, so an exception thrown at the start is handled like one that
        // comes out of the wait.
        engine::Task<PurchaseResult> started = shop.StartPurchase(packageId);
        const PurchaseResult result = co_await started;
        kLog.Information("Purchase result: {Result}", PaymentResultName(result.GetPaymentResult()));
        Outcome outcome;
        switch (result.GetPaymentResult()) {
        case PaymentResult::Completed:
            if (indicator) indicator->SetPurchased();
            outcome = Outcome::Purchased;
            break;
        case PaymentResult::Delayed:
            if (indicator) indicator->SetDelayed();
            outcome = Outcome::Delayed;
            break;
        default:
            // Neither handler below takes this type, so it leaves the coroutine and reaches
            // whoever awaits it.
            throw std::out_of_range(std::string("Unknown payment result: ") +
                                    PaymentResultName(result.GetPaymentResult()));
        }
        kLog.Information("Package purchased: {PackageId}.", packageId);
        co_return outcome;
    } catch (const PremiumShopServiceException& e) {
        kLog.Warning("Failed to purchase {PackageId} because: {DiagnosticError}.", packageId, e.DiagnosticError());
        // A cancelled purchase also arrives as an exception, so it has to be picked out before the
        // general path; otherwise it would be logged as a failure and shown with the failure
        // sound.
        if (e.PurchaseFailureReason() == platform::AppStorePurchaseFailure::UserCancelled) {
            kLog.Information("Package purchase cancelled: {PackageId}.", packageId);
            if (indicator) indicator->SetCanceled();
            co_return Outcome::Canceled;
        }
        // Network errors are logged as warnings, the other types as errors; the player's panel is
        // handled the same way for both.
        if (e.Type() == PremiumServiceErrorType::NetworkError)
            kLog.Warning("Package purchase failed. Error: {ErrorCode} - {Type}", e.ErrorCode(),
                         ErrorTypeName(e.Type()));
        else
            kLog.Error("Package purchase failed. Error: {ErrorCode} - {Type}", e.ErrorCode(), ErrorTypeName(e.Type()));
        if (indicator) indicator->SetFailed(e);
        co_return Outcome::Failed;
    } catch (const Online::TemporarilyUnavailableException&) {
        // The backend went away under the purchase: a network failure, told as one, not a crash.
        const PremiumShopServiceException e(PremiumServiceErrorType::NetworkError, "The backend is not available",
                                            static_cast<int32_t>(PremiumShopExceptionCode::BackendErrorBaseCode));
        // From here the made exception takes the path of a real network error: a warning in the
        // log, and the network text with BackendErrorBaseCode as its code.
        kLog.Warning("Failed to purchase {PackageId} because: {DiagnosticError}.", packageId, e.DiagnosticError());
        if (indicator) indicator->SetFailed(e);
        co_return Outcome::Failed;
    }
}

// Narrows the outcome to a yes or no for callers that know only the contract. The references are
// passed on to the inner coroutine, so the package, the host and the store must be alive when it
// starts.
engine::Task<bool> HelperPackagePurchase::PurchasePackageAsync(const Core::IPremiumPackage& package,
                                                               engine::SceneObject& indicatorHost)
{
    engine::Task<PurchaseHelper::Outcome> running =
        PurchaseHelper::PurchasePackageAsync(package, indicatorHost, store_);
    // Only Purchased gives true. A delayed payment gives false, just as a cancelled or failed one
    // does, so a caller can't tell these three apart.
    co_return co_await running == PurchaseHelper::Outcome::Purchased;
}

} // namespace QMX::Premium
