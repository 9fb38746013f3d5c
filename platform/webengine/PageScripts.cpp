/*
 * Builds the JavaScript that reads or styles a page's body and looks for changed form fields. Each
 * script is a function called on the spot, which keeps its variables out of the global scope.
 */
#include "platform/webengine/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace torvane::platform {

namespace {

// The page body, when the document is text; null otherwise.
const QString TextDocumentBody = QStringLiteral(
    "((document.contentType === 'text/html' || document.contentType === 'application/xhtml+xml'"
    " || document.contentType === 'text/plain') ? document.body : null)");

} // namespace

QString BodyTextScript()
{
    return QStringLiteral("(function () { var body = %1; return body ? body.innerText : null; })()")
        .arg(TextDocumentBody);
}

QString BodyStyleScript(const QString& member, const QString& value)
{
    // JSON escapes quotes and backslashes, so neither string can break out of its literal: color
    // and red become ["color","red"], read as a[0] and a[1].
    const QByteArray args = QJsonDocument(QJsonArray{member, value}).toJson(QJsonDocument::Compact);
    // One arg() call with both strings fills the markers in a single pass; with chained calls, a
    // %2 inside the first text would be replaced as well.
    return QStringLiteral("(function (a) { var body = %1; if (body) body.style[a[0]] = a[1]; })(%2)")
        .arg(TextDocumentBody, QString::fromUtf8(args));
}

QString TypedIntoScript()
{
    // Hidden inputs are skipped, since the user cannot type into them.
    return QStringLiteral("(function () {"
                          " var fields = document.querySelectorAll('input, textarea, select');"
                          " for (var i = 0; i < fields.length; ++i) {"
                          "  var f = fields[i];"
                          "  if (f.tagName === 'SELECT') {"
                          "   for (var j = 0; j < f.options.length; ++j)"
                          "    if (f.options[j].selected !== f.options[j].defaultSelected) return true;"
                          "  } else if (f.type === 'checkbox' || f.type === 'radio') {"
                          "   if (f.checked !== f.defaultChecked) return true;"
                          "  } else if (f.type !== 'hidden' && f.value !== f.defaultValue) return true;"
                          " }"
                          " return false;"
                          "})()");
}

} // namespace torvane::platform
