// How the chart's browser view draws: on a machine without hardware OpenGL
// (a software rasterizer, or none at all as on the test programs' offscreen
// platform) in software, so that the window holding a chart is not turned
// into an OpenGL window whose every repaint goes through software GL.
#include "screens/market/chart/chart_view.h"
#include "screens/market/chart/web/chart_web_view.h"
#include "support/qt_print.h"

#include <QQuickWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

TEST(ChartGraphics, SoftwareRasterizersAreToldFromGraphicsCards) {
  struct Row {
    const char* renderer;
    bool software;
  };
  const Row rows[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Microsoft Basic Render Driver", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
      {"virgl (Mesa Intel(R) Iris(R) Xe Graphics)", false},
  };
  for (const Row& r : rows) EXPECT_EQ(ChartView::isSoftwareRenderer(r.renderer), r.software) << r.renderer;
}

TEST(ChartGraphics, WithoutHardwareOpenGlTheBrowserViewDrawsInSoftware) {
  // The test programs run offscreen: no OpenGL at all.
  ASSERT_TRUE(ChartView::drawsInSoftware());
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* view = new ChartWebView(QStringLiteral("127.0.0.1:1"), &host);
  layout->addWidget(view);
  host.resize(400, 300);
  host.show();
  // Qt Quick, behind the browser view, paints with its software scene graph
  // into the window's own image.
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), "software");
}

}  // namespace
}  // namespace tiller::test
