/*
 * Takes the banner's ad unit from the settings at creation, so ShowBanner has it whenever the
 * initialised event arrives after the scene start.
 */
#include "ads/ads.h"

#include "ads/ad_controller.h"
#include "platform/ad_settings.h"

namespace cr::ads {

void ADS::describe(platform::Contract<ADS>& c) { c.role(platform::Role::Banner); }

void ADS::on_created() { bannerAdUnitId = ad_settings().banner_ad_unit; }

void ADS::on_scene_start() {
    // Subscribed before initialisation begins, so no report can be missed.
    initialized_ = ads().events().initialized.subscribe(this, &ADS::ShowBanner);
    start_sdk(ads(), ad_settings().startup_sdk_key);
}

void ADS::ShowBanner(const platform::SdkConfiguration&) {
    ads().create_banner(bannerAdUnitId, platform::BannerPosition::TopCenter);
    // Opaque black, set between creating and showing because a new banner has no background
    // colour.
    ads().set_banner_background_color(bannerAdUnitId, platform::Rgba{0, 0, 0, 1});
    ads().show_banner(bannerAdUnitId);
}

}  // namespace cr::ads
