#pragma once

/// The names of every notification the game posts or observes, written once so
/// that a misspelt name fails the build instead of leaving an observer deaf.
/// The texts are the names the host bridge and the game have always used.
namespace NotificationNames {

// Posted by the host bridge when the host reports an event.
inline constexpr const char* kBannerLoad = "bannerLoad";
inline constexpr const char* kUnityAdsFetchCompleted = "unityAdsFetchCompleted";
inline constexpr const char* kUnityAdsFetchFailed = "unityAdsFetchFailed";
inline constexpr const char* kUnityAdsDidHide = "unityAdsDidHide";
inline constexpr const char* kUnityAdsReward = "unityAdsRewardCallback";
inline constexpr const char* kOrientationChanged = "orientationChanged";

// Observed by the snake game layer while the restriction flag is set; nothing posts it.
inline constexpr const char* kDisableAppleRestriction = "DISABLE_APPLE_RESTRICTION_NOTIFICATION";

// Posted after each answer of the host to "canShowAds".
inline constexpr const char* kIncentVideoReady = "incentVideoReady";
inline constexpr const char* kIncentVideoNotReady = "incentVideoNotReady";

// Posted by the stores when the user picks an item or buys one with diamonds.
inline constexpr const char* kWorldSkinChanged = "didChangeWorldSkin";
inline constexpr const char* kSnakeSkinChanged = "didChangeSnakeSkin";
inline constexpr const char* kSkinColorChanged = "didChangeSkinColor";
inline constexpr const char* kDiamondsCountChanged = "updateDiamondsCount";

// Posted by the worlds when the user's player picks up a diamond.
inline constexpr const char* kIncreaseDiamonds = "increaseDiamonds";

// Posted by the game-over panel's home button.
inline constexpr const char* kGameOverBackToHome = "GAME_OVER_BACK_TO_HOME";

}  // namespace NotificationNames
