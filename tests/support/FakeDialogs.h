#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <vector>

namespace torvane::testing {

// Message boxes answered in advance: records what was shown and answers from
// a queue (Ok for OK boxes, No for Yes/No boxes when the queue is empty).
class FakeDialogs final : public platform::Dialogs {
public:
    Answer show(const Message& message) override
    {
        shown.push_back(message);
        if (!m_answers.empty()) {
            Answer a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        return message.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }

    void setNextAnswer(Answer answer) { m_answers.push_back(answer); }

    std::vector<Message> shown;

private:
    std::deque<Answer> m_answers;
};

} // namespace torvane::testing
