#pragma once

#include <QString>

namespace torvane::service {

// The texts shown for the service's own error replies, the same in every
// window: "0" and "1" to a login, a registration or a work poll, and a login
// or work poll reply too long to be a code.
namespace ReplyText {
inline const QString NetworkFailure = QStringLiteral("网络中断或服务器超时！");
inline const QString Illegal = QStringLiteral("请不要非法操作！");
inline const QString ServerError = QStringLiteral("服务器错误,重试...");
} // namespace ReplyText

} // namespace torvane::service
