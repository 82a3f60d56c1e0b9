// The service's web pages as the stand-in serves them, so that a person
// trying the app can take every road that leaves it for the browser or the
// embedded web view: the browser sign-in, "Forgot password?", the web shop
// and sign-up, and the support chat. Small pages of our own; anything that
// came from outside is escaped, or set as text by the page's script.

#include <QHostAddress>
#include <QUrlQuery>

#include "service_state.h"

namespace standin {

namespace {

// One style sheet for every page here. A section stays hidden unless the address targets it or it
// carries the class "shown", and webHome's script relies on that to show one section at a time.
// The text is joined in by page() and never goes through arg(), so its percent signs need no care.
constexpr const char* kStyle =
    "<style>body{font-family:system-ui,sans-serif;background:#0B0B12;color:#f4f4f8;margin:0;display:flex;"
    "justify-content:center}main{width:min(420px,92vw);margin-top:8vh}h1{font-size:22px}"
    "label{display:block;margin:14px 0 6px;font-size:14px;color:#b8b8c8}"
    "button,input{font-family:inherit}input{box-sizing:border-box;width:100%;padding:10px 12px;border-radius:10px;border:1px solid #444;"
    "background:#16161f;color:inherit;font-size:15px}button{margin-top:18px;width:100%;padding:11px;"
    "border:0;border-radius:22px;background:#7C5CFF;color:#fff;font-size:15px;font-weight:600}"
    ".error{color:#ff8a8a}.muted{color:#9a9aae;font-size:13px}a{color:#a995ff}"
    "section{display:none}section:target,section.shown{display:block}"
    "#log{min-height:200px;border:1px solid #333;border-radius:12px;padding:10px;margin:10px 0}"
    "#log p{margin:6px 0}#log .me{text-align:right}</style>";

// Wraps a body in the common frame. The title is escaped here, but the body goes in as it is, so a
// caller must escape whatever it puts there from outside.
Answer page(int status, const QString& title, const QString& body) {
    const QString html = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
                         title.toHtmlEscaped() + QStringLiteral("</title>") + QLatin1String(kStyle) +
                         QStringLiteral("</head><body><main>") + body + QStringLiteral("</main></body></html>");
    // The header list starts empty; webSignIn appends its redirect target to the answer it gets
    // back.
    return Answer{status, html.toUtf8(), "text/html; charset=utf-8"};
}

// The browser sign-in returns only to the app on this computer: a plain
// http address on a loopback host, with a port.
bool isAppCallback(const QUrl& url) {
    if (!url.isValid() || url.scheme() != u"http" || url.port() <= 0 || !url.userInfo().isEmpty()) return false;
    // Compared by name, since QHostAddress parses only literal addresses and would be null for it.
    if (url.host() == u"localhost") return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

// An HTML form's fields ("+" is a blank there).
QUrlQuery formFields(const QByteArray& body) {
    QByteArray text = body;
    // Must come before the parsing, because QUrlQuery leaves "+" alone. A real plus sign arrives
    // as %2B and is not touched: "a+b%2Bc" becomes "a%20b%2Bc", which decodes to "a b+c".
    text.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(text));
}

// Serves both the first visit, with e-mail and error empty, and the return after a failed try,
// when the e-mail is filled in again but the password is not.
QString signInForm(const QString& redirect, const QString& email, const QString& error) {
    QString form = QStringLiteral("<h1>Sign in to Marlowen</h1>"
                                  "<p class=\"muted\">Stand-in service: the demo account is "
                                  "demo@marlowen.example with the password marlowen-demo.</p>");
    if (!error.isEmpty()) form += QStringLiteral("<p class=\"error\">") + error.toHtmlEscaped() + QStringLiteral("</p>");
    // The hidden field carries the callback address from the GET to the POST, as the server
    // remembers nothing in between. Both values go into one arg() call on purpose: a redirect
    // holding "%2F" contains "%2", which a second, chained arg() would replace. Escaping also
    // covers double quotes, so a value cannot end its attribute early.
    form += QStringLiteral("<form method=\"post\">"
                           "<input type=\"hidden\" name=\"redirect\" value=\"%1\">"
                           "<label for=\"email\">E-mail</label>"
                           "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" value=\"%2\" required>"
                           "<label for=\"password\">Password</label>"
                           "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required>"
                           "<button type=\"submit\">Sign in and return to the app</button></form>")
                .arg(redirect.toHtmlEscaped(), email.toHtmlEscaped());
    return form;
}

}  // namespace

// GET shows the form, and POST checks the account and sends the browser back to the app with a new
// session in the callback's query.
Answer ServiceState::webSignIn(const Incoming& in) {
    if (in.method != "GET" && in.method != "POST") return page(405, QStringLiteral("Sign in"), QStringLiteral("<p>Not allowed.</p>"));
    // A POST is read from its body alone; a query still present in the form's address is ignored.
    const QUrlQuery fields = in.method == "POST" ? formFields(in.body) : in.query;
    const QString redirect = fields.queryItemValue(QStringLiteral("redirect"), QUrl::FullyDecoded);
    // Strict parsing makes a malformed address invalid instead of repairing it, so isAppCallback
    // refuses it.
    const QUrl callback(redirect, QUrl::StrictMode);
    // Stands before the split by method, so the address is checked on the POST too, where it comes
    // back from the browser as an ordinary form field.
    if (!isAppCallback(callback))
        return page(400, QStringLiteral("Sign in"),
                    QStringLiteral("<h1>Sign in to Marlowen</h1><p class=\"error\">This sign-in returns only to the app "
                                   "on this computer. Start it again from the app.</p>"));
    if (in.method == "GET") return page(200, QStringLiteral("Sign in"), signInForm(redirect, QString(), QString()));

    // Blanks around the e-mail are dropped; the password is compared exactly as typed.
    const QString email = fields.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded).trimmed();
    User* user = userByEmail(email);
    // The null test must come first. An unknown address and a wrong password give the same
    // message, so the page does not tell which accounts exist.
    if (!user || user->password != fields.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded))
        return page(200, QStringLiteral("Sign in"),
                    signInForm(redirect, email, QStringLiteral("Incorrect e-mail or password")));
    QUrl back = callback;
    // Starts from the callback's own query, so parameters the app put there survive and auth_data
    // is added after them.
    QUrlQuery query(back);
    // The session is opened only here, after the password has matched. Its value is
    // percent-encoded first because QUrlQuery would take a "%" in it as the start of an escape and
    // would leave "+" bare, which some readers turn into a blank.
    query.addQueryItem(QStringLiteral("auth_data"), QString::fromLatin1(QUrl::toPercentEncoding(newSession(*user))));
    // QUrlQuery is a separate copy, so the address changes only once it is set back.
    back.setQuery(query);
    // 303 makes the browser fetch the callback with GET instead of posting the password on to it.
    Answer answer = page(303, QStringLiteral("Signed in"), QStringLiteral("<p>Signed in. Returning to the app…</p>"));
    answer.headers.append({"Location", back.toEncoded()});
    return answer;
}

// The request is not looked at: a browser never sends the part after "#", so the page's script has
// to choose the section. For "#/register?code=ABC" it picks "register" and shows ABC, or a dash
// without a code. The script runs once per load, hence the reload when the hash changes.
Answer ServiceState::webHome(const Incoming&) {
    QString plans;
    // Entries that are not objects or lack a text name are skipped. The tests must come before the
    // read, since value() throws on a non-object and on a name of another type.
    for (const Json& plan : m_plans)
        if (plan.is_object() && plan.value("name", Json()).is_string())
            plans += QStringLiteral("<li>") +
                     QString::fromStdString(plan.value("name", std::string())).toHtmlEscaped() + QStringLiteral("</li>");
    // The app's links name a page after "#/": the shop, the sign-up with an
    // invite code, or nothing (the password reset).
    const QString body = QStringLiteral(
        "<section id=\"reset\"><h1>Reset your password</h1>"
        "<form onsubmit=\"document.getElementById('sent').textContent='If an account exists for this address, a reset "
        "link is on its way (the stand-in sends no mail).';return false\">"
        "<label for=\"email\">E-mail</label><input id=\"email\" type=\"email\" required>"
        "<button type=\"submit\">Send reset link</button></form><p id=\"sent\" class=\"muted\"></p></section>"
        "<section id=\"shop\"><h1>Marlowen shop</h1><p>Plans:</p><ul>") +
        plans +
        QStringLiteral("</ul><p class=\"muted\">Buy a plan in the app: Account, then Buy / renew a plan.</p></section>"
                       "<section id=\"register\"><h1>Create an account</h1>"
                       "<p>Invite code: <b id=\"code\"></b></p><p class=\"muted\">Sign up in the app with this code.</p>"
                       "</section>"
                       "<script>(function(){var h=location.hash||'';var id=h.indexOf('#/shop')===0?'shop':"
                       "h.indexOf('#/register')===0?'register':'reset';"
                       "if(id==='register'){var q=h.split('?')[1]||'';"
                       "document.getElementById('code').textContent=new URLSearchParams(q).get('code')||'—';}"
                       "document.getElementById(id).className='shown';})();"
                       "window.addEventListener('hashchange',function(){location.reload();});</script>");
    // The script closes the body, after the sections, so the elements it looks up already exist
    // when it runs.
    return page(200, QStringLiteral("Marlowen"), body);
}

// The page's script reads "email" and "embed" from the query itself. The in-app buttons appear
// only when embed is 1 and the bridge object exists; they post "feedback" or "close" to it.
// Messages stay in the page: nothing is sent to the server, no ticket is made, and a fixed reply
// follows after 400 ms.
Answer ServiceState::supportPage(const Incoming&) {
    // Inside the app the page talks back through window.MarlowenCS; in a
    // browser it is a plain chat.
    const QString body = QStringLiteral(
        "<h1>Support</h1><p class=\"muted\" id=\"who\"></p><div id=\"log\">"
        "<p>Hello! This is the stand-in support chat. Write a message below.</p></div>"
        "<form id=\"send\"><input id=\"text\" placeholder=\"Your message\" autocomplete=\"off\">"
        "<button type=\"submit\">Send</button></form>"
        "<div id=\"inApp\" style=\"display:none\"><button id=\"feedback\" type=\"button\">Report an issue</button>"
        "<button id=\"close\" type=\"button\">Close</button></div>"
        "<script>(function(){var p=new URLSearchParams(location.search);var email=p.get('email');"
        "if(email)document.getElementById('who').textContent='Signed in as '+email;"
        "var log=document.getElementById('log');"
        "function say(text,me){var line=document.createElement('p');line.textContent=text;"
        "if(me)line.className='me';log.appendChild(line);}"
        "document.getElementById('send').addEventListener('submit',function(e){e.preventDefault();"
        "var input=document.getElementById('text');var text=input.value.trim();if(!text)return;"
        "say(text,true);input.value='';"
        "setTimeout(function(){say('Thanks, support has your message (stand-in: nobody reads it).',false);},400);});"
        "if(p.get('embed')==='1'&&window.MarlowenCS){document.getElementById('inApp').style.display='block';"
        "document.getElementById('feedback').onclick=function(){window.MarlowenCS.postMessage('feedback');};"
        "document.getElementById('close').onclick=function(){window.MarlowenCS.postMessage('close');};}"
        "})();</script>");
    // The body is the same text for every request, so there is nothing to escape on this side.
    return page(200, QStringLiteral("Support"), body);
}

}  // namespace standin
