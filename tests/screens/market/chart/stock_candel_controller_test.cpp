// The Stock Chart window's controller without a browser: the query it opens
// the page with and the theme script it runs through the view's browser.
#include "screens/market/chart/stock_candel_controller.h"
#include "support/qt_print.h"
#include "ui/theme/global_style.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

TEST(StockCandelController, OpensOnBbriAndFollowsTheTheme) {
  AppTheme::install(false);
  QStringList scripts;
  {
    StockCandelController c("Stock Chart.x1.mdi");
    EXPECT_EQ(c.chartQuery(), "");
    c.onInit();
    EXPECT_EQ(c.chartQuery(), "?code=BBRI&theme=light");
    EXPECT_TRUE(scripts.isEmpty());  // no browser yet: nothing to run

    c.webController = [&](const QString& script) { scripts << script; };
    AppTheme::setDark(true);
    EXPECT_EQ(scripts, QStringList{"\n    window.changeTheme(\"dark\");\n  "});
    // The query keeps the theme the window opened with.
    EXPECT_EQ(c.chartQuery(), "?code=BBRI&theme=light");
    c.setTheme();  // the page said it is ready
    EXPECT_EQ(scripts.size(), 2);

    c.onClose();
    AppTheme::setDark(false);
    EXPECT_EQ(scripts.size(), 2);
  }
  AppTheme::uninstall();
}

}  // namespace
}  // namespace tiller::test
