# Files compiled on their own in a unity build: each keeps a file-local helper
# or constant whose name another file of its target also uses.
set(_alone
  src/market/stock_group_packages.cpp
  src/order/account/withdrawal_packages.cpp
  src/order/advanced/advanced_packages.cpp
  src/order/balances/speed_order_packages.cpp
  src/order/order_packages.cpp
  src/screens/account/exercise_right_warrant/ctrl_exercise_right_warrant.cpp
  src/screens/account/exercise_right_warrant/exercise_right_warrant_main.cpp
  src/screens/account/exercise_right_warrant/exercise_tables.cpp
  src/screens/account/portfolio/ctrl_portfolio.cpp
  src/screens/account/portfolio/portfolio_main.cpp
  src/screens/orders/order/order_controller.cpp
  src/screens/orders/order/order_form.cpp
  src/shell/frame/connection/connection_widget.cpp
  tests/core/http/hostile_server_test.cpp
  tests/core/text/validators_test.cpp
  tests/market/market_live_test.cpp
  tests/market/ranking_packages_test.cpp
  tests/screens/account/exercise_right_warrant/exercise_window_test.cpp
  src/screens/account/password_pin_change/password_and_pin_change_main.cpp
  src/screens/common/tables/order_tables.cpp
  tests/market/requests_test.cpp
  tests/market/stock_group_packages_test.cpp
  tests/market/trade_chart_packages_test.cpp
  tests/screens/account/password_pin_change/password_pin_change_window_test.cpp
  tests/screens/orders/order_list/order_list_live_test.cpp
  tools/exchange/order_desk.cpp
  tools/shots/table_samples.cpp
  tools/exchange/session_handlers.cpp
  tools/exchange/trading/account_balances.cpp)
list(TRANSFORM _alone PREPEND ${CMAKE_SOURCE_DIR}/)
set(_dirs src tools)
if(TILLER_TESTS)
  list(APPEND _dirs tests)
endif()
set_source_files_properties(${_alone} DIRECTORY ${_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
