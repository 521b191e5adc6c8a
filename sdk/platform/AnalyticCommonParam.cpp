/*
 * Creates the shared counters and binds each to its preferences key. The keys name data already
 * stored on the device, so a renamed key would start again from 0.
 */
#include "sdk/platform/AnalyticCommonParam.h"

namespace zephra::sdk {

StoredIntParam AnalyticCommonParam::countShowAdsFull{"analy_pr_countShowAdsFull"};
StoredIntParam AnalyticCommonParam::countShowAdsGift{"analy_pr_countShowAdsGift"};
StoredIntParam AnalyticCommonParam::spendMoneyBuySkin{"analy_pr_spendMoneyBuySkin"};
StoredIntParam AnalyticCommonParam::selectCurrentGun{"analy_pr_selectCurrentGun"};
StoredIntParam AnalyticCommonParam::spendMoneyBuyGun{"analy_pr_spendMoneyBuyGun"};
StoredIntParam AnalyticCommonParam::totalEarnMoney{"analy_pr_totalEarnMoney"};

}  // namespace zephra::sdk
