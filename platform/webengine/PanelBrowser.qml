// The panel browser's page view, compiled into the browser library.
// WebEngineBrowser drives the view through `url` and run(), and hears back
// through the `host` it puts into the context: the end of every load, the
// values of the scripts it ran, and the keyboard focus leaving the page.
import QtQuick
import QtWebEngine

Item {
    id: root

    // Screen readers get the page inside a pane that has its place on the
    // screen: the engine's own node for the view reports none, and the Qt
    // Quick window's reports its place within the work window only.
    Accessible.role: Accessible.Pane

    // The focus comes in from the window around: to the page's first element
    // (forward, by Tab) or its last (backward, by Shift+Tab).
    function enter(forward) {
        root.entering = true
        parking.forceActiveFocus()
        view.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        root.entering = false
    }
    property bool entering: false

    // The focus goes on to the window's controls. Within this window it
    // waits on an item Tab never reaches, so that it is not on its way out
    // again when this window next has the focus.
    function leave(forward) {
        parking.forceActiveFocus()
        host.focusLeaving(forward)
    }

    Item { id: parking }

    // Tab past the page's last element, or Shift+Tab before its first, lands
    // on one of these two: the focus leaves for the window's controls.
    Item {
        id: before
        activeFocusOnTab: true
        onActiveFocusChanged: if (activeFocus && !root.entering) Qt.callLater(root.leave, false)
    }

    WebEngineView {
        id: view
        objectName: "view"
        anchors.fill: parent
        focus: true

        // Runs script in the given world and reports its value as ticket's.
        function run(ticket, script, world) {
            view.runJavaScript(script, world, function (value) { host.scriptDone(ticket, value) })
        }

        // Does what the user chose from the context menu (a WebEngineView.WebAction).
        function act(action) {
            view.triggerWebAction(action)
        }

        profile: WebEngineProfile {
            offTheRecord: true // cookies in memory, for as long as the browser lives
            httpAcceptLanguage: "zh-CN,zh"
        }

        // A link to a scheme the engine does not handle itself is refused, never
        // handed to the desktop's URL handlers.
        settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes

        // The address of a discarded page, which the engine would load again by
        // itself when the page comes back; the program opens its own page then.
        property string refusedUrl: ""

        // Pages come over http or https; data addresses carry what the program
        // shows itself. Anything else is refused before it goes anywhere.
        onNavigationRequested: function (request) {
            if (view.refusedUrl !== "" && request.url.toString() === view.refusedUrl) {
                view.refusedUrl = ""
                request.reject()
                return
            }
            const scheme = request.url.toString().split(":")[0].toLowerCase()
            if (scheme !== "http" && scheme !== "https" && scheme !== "data") {
                request.reject()
                return
            }
            // A password in the address goes nowhere but to its own server.
            const redirect = request.navigationType === WebEngineNavigationRequest.RedirectNavigation
            if (!host.allowNavigation(request.url, redirect, request.isMainFrame))
                request.reject()
        }

        // Back never goes to an address that carried a password.
        function forgetHistory() {
            view.history.clear()
        }

        // A proxy that asks for a sign-in gets the one in its address.
        onAuthenticationDialogRequested: function (request) {
            if (request.type !== AuthenticationDialogRequest.AuthenticationTypeProxy)
                return
            request.accepted = true
            const credentials = host.proxyCredentials(request.proxyHost)
            if (credentials.length === 2)
                request.dialogAccept(credentials[0], credentials[1])
            else
                request.dialogReject()
        }

        // Windows a page's script opens stay refused: newWindowRequested is not
        // handled, so such a load fails.

        onLoadingChanged: function (info) { host.loadReported(info.status) }

        // The page's console goes to the program's log, never to the
        // toolkit's own "js" lines.
        onJavaScriptConsoleMessage: function (level, message, lineNumber, sourceID) {
            host.consoleMessage(level, message, lineNumber, sourceID)
        }

        // The engine's own context menu needs Qt Quick Controls: the program
        // shows one of its own.
        onContextMenuRequested: function (request) {
            request.accepted = true
            host.contextMenuRequested(request.position, request.isContentEditable, request.editFlags)
        }
    }

    Item {
        id: after
        activeFocusOnTab: true
        onActiveFocusChanged: if (activeFocus && !root.entering) Qt.callLater(root.leave, true)
    }
}
