/*
 * Builds the backend login by device id and the set of player info that logins ask for.
 */
#include "online/account/LocalPlatformBase.hpp"

namespace QMX::Online {

platform::GetPlayerCombinedInfoRequestParams InfoRequestSet()
{
    platform::GetPlayerCombinedInfoRequestParams set;
    // OnPlayerInfoReceived depends on these: it requires the account info, reads the profile for
    // the total value, and collects offer flags from user data and title data.
    set.GetPlayerProfile = true;
    set.GetUserData = true;
    set.GetUserReadOnlyData = true;
    set.GetUserVirtualCurrency = true;
    set.GetTitleData = true;
    set.GetUserAccountInfo = true;
    set.ProfileConstraints = platform::PlayerProfileViewConstraints{true};
    return set;
}

void LocalPlatformBase::LogInWithLocalDeviceToPlayfab(LoginSuccess onSuccess, LoginFailure onError)
{
    platform::LoginWithCustomIDRequest request;
    request.CustomId = GetDeviceId();
    request.CreateAccount = true;
    request.InfoRequestParameters = InfoRequestSet();
    // The tags are copied at this moment, so a tag has to be set before the login starts to travel
    // with it.
    request.CustomTags = Online.CustomTags().Snapshot();
    Online.Context().ClientAPI.LoginWithCustomID(request, std::move(onSuccess), std::move(onError));
}

} // namespace QMX::Online
