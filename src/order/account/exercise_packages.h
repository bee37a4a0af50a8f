#pragma once
// Right and warrant exercise: information (17), list (18), order (19) and
// cancel (20). Replies go to the first open "Exercise Right/Warrant" window
// and are dropped when none is open.

#include "core/model/account_records.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tiller {

class ExerciseRightWarrantWindow;

// Request builders: the common prefix, then the package's fields; each
// returns the finished, enciphered frame. A date outside the u32 range or
// negative shares throw FormatError (the request is not sent).
QByteArray createRequestExerciseRightWarrantInfoMessage(const QString& accountId, const QString& clientTag,
                                                        const QString& loginId, const QString& pin);
QByteArray createRequestExerciseRightWarrantListMessage(const QString& accountId, const QString& clientTag,
                                                        const QString& loginId, const QString& pin);
QByteArray createRequestExerciseRightWarrantOrderMessage(const QString& accountId, const QString& clientTag,
                                                         qint64 date, qint64 shares, const QString& loginId,
                                                         const QString& pin, const QString& stockCode);
QByteArray createRequestExerciseRightWarrantCancelMessage(const QString& accountId, const QString& clientTag,
                                                          qint64 transactionId, const QString& loginId,
                                                          const QString& pin);

using ExerciseWindowAction = std::function<void(ExerciseRightWarrantWindow&)>;

class ExerciseRightWarrantInfoPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static void onGetController(const ExerciseWindowAction& action);
  static ExerciseRightWarrantInfo _decodeData(const QByteArray& package);
};

class ExerciseRightWarrantListPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static void onGetController(const ExerciseWindowAction& action);
  static ExerciseRightWarrantList _decodeData(const QByteArray& package);
};

// The id of the request just created.
class ExerciseRightWarrantOrderPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static void onGetController(const ExerciseWindowAction& action);
  static qint64 _decodeData(const QByteArray& package);
};

// The id of the request just cancelled.
class ExerciseRightWarrantCancelPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static void onGetController(const ExerciseWindowAction& action);
  static qint64 _decodeData(const QByteArray& package);
};

}  // namespace tiller
