/*
 * Builds the user's text for an error only when it is asked for. A given message wins; otherwise
 * the result is the table text for the number followed by any detail.
 */
#include "base/error.h"

#include "base/text.h"

namespace kortie {

tError::tError(tErrorKind kind, int textNo, QString detail)
    : mKind(kind), mTextNo(textNo), mDetail(std::move(detail))
{
}

tError tError::WithMessage(tErrorKind kind, QString message)
{
    tError e(kind, 0);
    e.mMessage = std::move(message);
    return e;
}

QString tError::Message() const
{
    if (!mMessage.isEmpty() || mTextNo == 0)
        return mMessage;
    if (mKind == tErrorKind::Resource)
        return MissingTextMessage(mTextNo);
    return TextOr(mTextNo, MissingTextMessage(mTextNo)) + mDetail;
}

const char* tError::what() const noexcept
{
    // The string is kept in the object so that the returned pointer stays valid after the call.
    mWhat = Message().toStdString();
    return mWhat.c_str();
}

}  // namespace kortie
