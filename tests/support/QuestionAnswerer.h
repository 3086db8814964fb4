// Answers the message boxes of the code under test in this process from a
// second thread, as a user would: it waits for a box with the given caption,
// reads it and presses a button.
#pragma once
#include "WindowDriver.h"
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class QuestionAnswerer {
public:
    QuestionAnswerer(int nAnswer, std::string strCaption)
        : m_nAnswer(nAnswer), m_strCaption(std::move(strCaption)), m_thread([this] { Run(); })
    {
    }
    ~QuestionAnswerer() { Stop(); }

    // Stops watching; call once the code under test has returned.
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Boxes answered; stops watching first, so that a box just answered is counted.
    int Count()
    {
        Stop();
        return m_nCount;
    }
    std::vector<std::string> Texts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    bool HadYesAndNoOnly() const { return m_bYesAndNoOnly; }

private:
    void Run()
    {
        while (!m_bStop) {
            HWND hBox = testsupport::FindTopLevelWindow(GetCurrentProcessId(), "#32770", m_strCaption.c_str());
            if (hBox == nullptr) {
                Sleep(10);
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_texts = testsupport::StaticTexts(hBox);
            }
            m_bYesAndNoOnly = GetDlgItem(hBox, IDYES) && GetDlgItem(hBox, IDNO) &&
                              !GetDlgItem(hBox, IDOK) && !GetDlgItem(hBox, IDCANCEL);
            testsupport::PressDialogButton(hBox, m_nAnswer);
            ++m_nCount;
            testsupport::WaitForWindowGone(hBox, 10000);
        }
    }

    const int m_nAnswer;
    const std::string m_strCaption;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nCount{0};
    std::atomic<bool> m_bYesAndNoOnly{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
