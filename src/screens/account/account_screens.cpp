/*
 * Ties the page name of each account window to a factory for its controller and view. Both types
 * of a pair belong together: AccountInfoMain, for one, is written as a view of CtrlAccountInfo and
 * reads its members directly.
 */
#include "screens/account/account_screens.h"

#include "screens/account/cash_withdraw/cash_withdrawal_main.h"
#include "screens/account/cash_withdraw/ctrl_cash_withdrawal.h"
#include "screens/account/exercise_right_warrant/ctrl_exercise_right_warrant.h"
#include "screens/account/exercise_right_warrant/exercise_right_warrant_main.h"
#include "screens/account/portfolio/ctrl_portfolio.h"
#include "screens/account/portfolio/portfolio_main.h"
#include "screens/account/account_info/account_info_main.h"
#include "screens/account/account_info/ctrl_account_info.h"
#include "screens/account/askme/askme_controller.h"
#include "screens/account/askme/askme_main.h"
#include "screens/account/password_pin_change/ctrl_password_n_pin_change.h"
#include "screens/account/password_pin_change/password_and_pin_change_main.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

void provideAccountScreens() {
  CusNavRoute::provide(Ctrlportfolio::kPage, PageFactory::of<Ctrlportfolio, PortfolioMain>());
  // This kPage is the controller's own QString, which hides the one inherited from
  // AccountInfoWindow. Both must hold the same text, since replies look the window up by the
  // interface's page name.
  CusNavRoute::provide(CtrlAccountInfo::kPage, PageFactory::of<CtrlAccountInfo, AccountInfoMain>());
  CusNavRoute::provide(CtrlPasswordNPinChange::kPage,
                       PageFactory::of<CtrlPasswordNPinChange, PasswordAndPinChangeMain>());
  CusNavRoute::provide(AskMeController::kPage, PageFactory::of<AskMeController, AskMeMain>());
  CusNavRoute::provide(CtrlCashWithdrawal::kPage, PageFactory::of<CtrlCashWithdrawal, CashWithdrawalMain>());
  CusNavRoute::provide(CtrlExerciseRightWarrant::kPage,
                       PageFactory::of<CtrlExerciseRightWarrant, ExerciseRightWarrantMain>());
}

}  // namespace tiller
