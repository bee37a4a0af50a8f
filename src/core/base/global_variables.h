#pragma once
// State and fixed lists that nearly every part of the terminal shares.

#include "core/base/rx.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace tiller {

struct GlobalVariables {
  // The private address order requests carry until the public one is known.
  static constexpr const char* kDefaultIpV4 = "192.168.1.10";

  inline static Rx<QString> clientTag;
  inline static Rx<QString> oldclientTag;
  inline static Rx<QString> ipV4{QString::fromLatin1(kDefaultIpV4)};
  inline static std::chrono::milliseconds apiTimeOut{15000};
  inline static std::chrono::milliseconds requestTimeOut{15000};
  static constexpr int allgtc = -1;
  inline static Rx<bool> isShowDialogTNC{false};
  inline static Rx<bool> isDialogTNCPINOpen{false};
  // The main window's terms dialog is on screen (set by the dialog, cleared
  // when it closes or a PIN approves the terms).
  inline static Rx<bool> isMainDialogTNCOnScreen{false};
  inline static Rx<int> selectedTimeoutPIN{60};
  inline static const std::vector<int> listPINTO{5, 10, 30, 60};
  inline static Rx<int> panicMode{0};
  inline static Rx<bool> globalTNC2Aggre{true};
  inline static double textScale = 1.0;
  inline static const QStringList defaultStockWatchlist{"BSBK", "BBRI", "BBCA", "BDKR", "GOTO"};
  inline static const QStringList defaultIndexList{"COMPOSITE", "LQ45", "JII", "IDX30", "MBX"};
  inline static const QStringList sortByBR{"Freq Transaction", "Volume Transaction", "Value Transaction"};
  inline static const QStringList periods{"Last 1 Day", "Last 7 Days", "Last 1 Month", "Custom"};
  inline static const QSize defaultWidgetSize{382, 499};

  // Raised by error code 47 of the order channel, cleared when a login is sent.
  inline static Rx<bool> termsApprovalRequired{false};
  // The terms-approval byte of the last PIN validation.
  inline static int lastApprovalTnc = 0;

  // Whether the multi-window desk is the layout in force; the snack bars place
  // themselves by it. The main window's controller keeps it current.
  inline static Rx<bool> isDesktopLayout{true};

  // Back to the defaults (tests; a fresh run starts there anyway).
  static void reset();
};

// The message server's address as host:port, no scheme.
struct CurrentHost {
  static constexpr const char* kDefault = "127.0.0.1:8088";
  inline static QString value = QString::fromLatin1(kDefault);
};
inline QString& currentHost() { return CurrentHost::value; }

// The HTTP service and the chart page, each as host:port on the server's host
// with the HTTP_PORT and CHART_PORT settings. Empty until a host is set.
struct ServiceAddress {
  inline static QString rest;
  inline static QString chart;
  static void setHost(const QString& host);
};

// The platform source id that order-channel requests carry.
struct RabbitMQConstants {
  inline static int SourceIdPlatform = 0;
};

}  // namespace tiller
