/*
 * Turns an Answer into a Qt response and writes it through the responder, which is moved in
 * because it can't be copied.
 */
#include "http_answer.h"

#include <QHttpServerResponse>

namespace standin {

void sendAnswer(QHttpServerResponder&& responder, const Answer& answer) {
    QHttpServerResponse response(answer.contentType, answer.body,
                                 static_cast<QHttpServerResponse::StatusCode>(answer.status));
    for (const auto& [name, value] : answer.headers) response.addHeader(name, value);
    response.write(std::move(responder));
}

}  // namespace standin
