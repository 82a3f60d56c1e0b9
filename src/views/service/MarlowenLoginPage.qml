import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vantrel.L10n
import Vantrel.Widgets
import Vantrel.Pages
import Vantrel.Service

// The sign-in page: one form for signing in and for creating an account, and
// the sign-in through the browser. It never navigates: the gate replaces it
// once somebody is signed in.
Rectangle {
    id: page
    objectName: "marlowenLoginPage"
    color: Scheme.surface
    readonly property alias model: model
    readonly property QtObject form: model.form
    readonly property bool signingIn: form !== null && form.loading
    readonly property bool signUp: form !== null && form.signUpMode

    MarlowenLoginPageModel { id: model }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CommonScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(400, flick.width - 56)
            x: (flick.width - width) / 2
            y: Math.max(24, (flick.height - implicitHeight) / 2)
            spacing: 0
            enabled: page.form !== null

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 64
                implicitHeight: 64
                radius: 16
            }
            Label {
                objectName: "loginTitle"
                Layout.fillWidth: true
                Layout.topMargin: 20
                horizontalAlignment: Text.AlignHCenter
                text: page.signUp ? L10n.texts.mwCreateAccount : L10n.texts.mwSignInAccount
                textFormat: Text.PlainText
                font: Theme.headlineSmall
                color: Scheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 6
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.signUp ? L10n.texts.mwSignUpAutoConnect : L10n.texts.mwEnterCredentials
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }

            LoginField {
                objectName: "emailField"
                Layout.fillWidth: true
                Layout.topMargin: 28
                label: L10n.texts.mwEmail
                icon: "mail"
                placeholderText: "name@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                enabled: !page.signingIn
                text: page.form ? page.form.email : ""
                error: page.form ? page.form.emailError : ""
                onEdited: text => page.form.email = text
                onAccepted: nextItemInFocusChain().forceActiveFocus()
            }

            RowLayout {
                visible: page.form !== null && page.form.codeRequired
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 8
                LoginField {
                    objectName: "codeField"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    label: L10n.texts.mwEmailCode
                    icon: "mark_email_read"
                    placeholderText: L10n.texts.mwSixDigitCode
                    inputMethodHints: Qt.ImhDigitsOnly
                    enabled: !page.signingIn
                    text: page.form ? page.form.emailCode : ""
                    error: page.form ? page.form.codeError : ""
                    onEdited: text => page.form.emailCode = text
                    onAccepted: nextItemInFocusChain().forceActiveFocus()
                }
                Button {
                    objectName: "sendCodeButton"
                    Layout.alignment: Qt.AlignTop
                    // Level with the field below its label.
                    Layout.topMargin: 21
                    Layout.preferredHeight: 50
                    Layout.minimumWidth: 84
                    flat: true
                    topInset: 0
                    bottomInset: 0
                    text: page.form ? page.form.sendCodeText : ""
                    font: Theme.labelLarge
                    enabled: page.form !== null && page.form.sendCodeEnabled
                    background: Rectangle {
                        radius: 12
                        color: "transparent"
                        border.color: parent.enabled ? Scheme.outline : Scheme.outlineVariant
                    }
                    onClicked: page.form.sendCode()
                }
            }

            LoginField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                Layout.topMargin: 16
                label: L10n.texts.mwPassword
                icon: "lock"
                placeholderText: L10n.texts.mwEnterPassword
                echoMode: page.form && !page.form.passwordHidden ? TextInput.Normal : TextInput.Password
                enabled: !page.signingIn
                text: page.form ? page.form.password : ""
                error: page.form ? page.form.passwordError : ""
                onEdited: text => page.form.password = text
                onAccepted: page.form.submit()

                ToolButton {
                    objectName: "passwordEye"
                    implicitWidth: 40
                    implicitHeight: 40
                    contentItem: MaterialIcon {
                        name: page.form && page.form.passwordHidden ? "visibility_off" : "visibility"
                        size: 20
                        color: Scheme.onSurfaceVariant
                    }
                    onClicked: page.form.passwordHidden = !page.form.passwordHidden
                }
            }

            LoginField {
                objectName: "referralField"
                visible: page.signUp
                Layout.fillWidth: true
                Layout.topMargin: 16
                required: false
                label: L10n.texts.mwReferralCodeOptional
                icon: "redeem"
                placeholderText: L10n.texts.mwReferralCodeDiscount
                enabled: !page.signingIn
                text: page.form ? page.form.referralCode : ""
                onEdited: text => page.form.referralCode = text
                onAccepted: page.form.submit()
            }

            RowLayout {
                visible: !page.signUp
                Layout.fillWidth: true
                Layout.topMargin: 8
                AbstractButton {
                    id: rememberMe
                    objectName: "rememberMe"
                    enabled: !page.signingIn
                    implicitHeight: 40
                    implicitWidth: rememberRow.implicitWidth
                    onClicked: page.form.rememberMe = !page.form.rememberMe
                    contentItem: Row {
                        id: rememberRow
                        spacing: 6
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: page.form && page.form.rememberMe ? "check_box" : "check_box_outline_blank"
                            size: 20
                            color: page.form && page.form.rememberMe ? Scheme.primary : Scheme.onSurfaceVariant
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: L10n.texts.mwRememberMe
                            textFormat: Text.PlainText
                            font: Theme.bodySmall
                            color: Scheme.onSurface
                        }
                    }
                    opacity: enabled ? 1 : 0.6
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "forgotPassword"
                    flat: true
                    enabled: !page.signingIn
                    text: L10n.texts.mwForgotPassword
                    font: Theme.labelLarge
                    onClicked: page.form.openWebsite()
                }
            }

            Button {
                id: submitButton
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.preferredHeight: 52
                highlighted: true
                enabled: !page.signingIn
                onClicked: page.form.submit()
                contentItem: Item {
                    implicitHeight: 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        visible: !page.signingIn
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.signUp ? L10n.texts.mwSignUp : L10n.texts.mwSignIn
                            textFormat: Text.PlainText
                            font: Theme.labelLarge
                            color: Scheme.onPrimary
                        }
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow_forward"
                            size: 20
                            color: Scheme.onPrimary
                        }
                    }
                    BusyIndicator {
                        objectName: "submitProgress"
                        anchors.centerIn: parent
                        visible: page.signingIn
                        running: visible && !Render.paused
                        width: 20
                        height: 20
                        padding: 0
                        Material.accent: Scheme.onSurfaceVariant
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 12
                Rectangle { Layout.fillWidth: true; height: 1; color: Scheme.outlineVariant }
                Label {
                    text: L10n.texts.mwOr
                    textFormat: Text.PlainText
                    font: Theme.labelMedium
                    color: Scheme.onSurfaceVariant
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Scheme.outlineVariant }
            }

            // The browser sign-in, or its waiting state with a way out.
            Button {
                objectName: "browserButton"
                visible: page.form === null || !page.form.browserWaiting
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.preferredHeight: 50
                flat: true
                enabled: !page.signingIn
                onClicked: page.form.signInWithBrowser()
                background: Rectangle {
                    radius: 25
                    color: "transparent"
                    border.color: Scheme.outline
                }
                contentItem: Item {
                    implicitHeight: 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 10
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: "google_mark.svg"
                            sourceSize: Qt.size(20, 20)
                            width: 20
                            height: 20
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.signUp ? L10n.texts.mwSignUpWithGoogle : L10n.texts.mwSignInWithGoogle
                            textFormat: Text.PlainText
                            font: Theme.labelLarge
                            color: Scheme.onSurface
                        }
                    }
                }
            }
            Rectangle {
                objectName: "browserWaiting"
                visible: page.form !== null && page.form.browserWaiting
                Layout.fillWidth: true
                Layout.topMargin: 20
                implicitHeight: 50
                radius: 25
                color: Scheme.secondaryContainer
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 6
                    spacing: 10
                    BusyIndicator {
                        implicitWidth: 20
                        implicitHeight: 20
                        padding: 0
                        Material.accent: Scheme.primary
                        running: parent.visible && !Render.paused
                    }
                    Label {
                        Layout.fillWidth: true
                        text: L10n.texts.mwWaitingForBrowser
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.bodyMedium
                        color: Scheme.onSecondaryContainer
                    }
                    Button {
                        objectName: "browserCancel"
                        flat: true
                        text: L10n.texts.mwCancel
                        font: Theme.labelLarge
                        onClicked: page.form.cancelBrowserSignIn()
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                Layout.topMargin: 20
                horizontalAlignment: Text.AlignHCenter
                text: page.signUp ? L10n.texts.mwAlreadyHaveAccount : L10n.texts.mwNoAccountYet
                textFormat: Text.PlainText
                font: Theme.bodySmall
                color: Scheme.onSurfaceVariant
            }
            Button {
                objectName: "modeButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.preferredHeight: 50
                flat: true
                enabled: !page.signingIn
                text: page.signUp ? L10n.texts.mwGoSignIn : L10n.texts.mwCreateAccount
                font: Theme.labelLarge
                background: Rectangle {
                    radius: 25
                    color: "transparent"
                    border.color: Scheme.outline
                }
                onClicked: page.form.toggleMode()
            }
        }
    }
}
