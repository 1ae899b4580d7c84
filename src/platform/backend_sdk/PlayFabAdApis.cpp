// The client interface's advert-placement operations.

#include "platform/backend_sdk/PlayFabApis.hpp"

namespace platform {

// Passes `true` for the login, so with no session ticket Send throws PlayFabNotLoggedInError and
// neither callback runs.
void PlayFabClientInstanceAPI::GetAdPlacements(const GetAdPlacementsRequest& request,
                                               ResultCallback<GetAdPlacementsResult> onSuccess, ErrorCallback onError,
                                               void*, const ExtraHeaders* extraHeaders)
{
    Send<GetAdPlacementsResult>("/Client/GetAdPlacements", request, std::move(onSuccess), std::move(onError), true,
                                extraHeaders);
}

// On success `onSuccess` gets an empty ReportAdActivityResult, so being called is the whole
// message; a failure reaches `onError`.
void PlayFabClientInstanceAPI::ReportAdActivity(const ReportAdActivityRequest& request,
                                                ResultCallback<ReportAdActivityResult> onSuccess, ErrorCallback onError,
                                                void*, const ExtraHeaders* extraHeaders)
{
    Send<ReportAdActivityResult>("/Client/ReportAdActivity", request, std::move(onSuccess), std::move(onError), true,
                                 extraHeaders);
}

// No state here ties a reward to an earlier ReportAdActivity, so the order between the two is the
// caller's to keep.
void PlayFabClientInstanceAPI::RewardAdActivity(const RewardAdActivityRequest& request,
                                                ResultCallback<RewardAdActivityResult> onSuccess, ErrorCallback onError,
                                                void*, const ExtraHeaders* extraHeaders)
{
    // The remaining views in the reply go to the callback only; an AdPlacementDetails fetched
    // earlier keeps its old count.
    Send<RewardAdActivityResult>("/Client/RewardAdActivity", request, std::move(onSuccess), std::move(onError), true,
                                 extraHeaders);
}

} // namespace platform
