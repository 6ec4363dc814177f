// queue.cpp - PostMessage, GetMessage, PeekMessage, TranslateMessage,
// DispatchMessage, PostQuitMessage, SetTimer, KillTimer.
//
// One queue per thread, made when the thread first needs one. A message
// is taken in this order: the first posted message that passes the
// filter, WM_QUIT once asked for, the WM_TIMER of the timer due longest
// (due at the same time: the older timer first; taking it starts its next
// interval), and last a WM_PAINT made for a shown window that needs
// painting. Taking a key message updates the key state (GetKeyState);
// DispatchMessage drops keyboard and mouse input for a disabled window
// or a window inside a disabled one. GetMessage waits with poll on the queue's eventfd and the
// display's connection until the next timer is due.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_map>

#include "kernel/lock.h"
#include "user/display.h"
#include "user/queue.h"
#include "user/window.h"

namespace qvp {

namespace {

std::unordered_map<std::thread::id, std::unique_ptr<Queue>> &queues() {
    static std::unordered_map<std::thread::id, std::unique_ptr<Queue>> q;
    return q;
}

bool passes(HWND filter, UINT first, UINT last, HWND hwnd, UINT msg) {
    if (filter != 0 && hwnd != filter)
        return false;
    if (first == 0 && last == 0)
        return true;
    return msg >= first && msg <= last;
}

void wake(Queue &q) {
    if (q.wake_fd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(q.wake_fd, &one, sizeof one);
    }
}

MSG make(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(queue_now());
    return m;
}

// The key state follows the key messages as they are taken.
void note_key(Queue &q, const MSG &m) {
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if ((down || m.message == WM_KEYUP || m.message == WM_SYSKEYUP) && m.wParam < 256)
        q.key_down[m.wParam] = down;
}

// Keyboard and mouse messages, which a disabled window does not get.
bool is_input(UINT msg) {
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_MOUSEMOVE && msg <= WM_RBUTTONUP);
}

// One attempt at a message; false if none is waiting. Caller holds the lock.
bool take(Queue &q, MSG *out, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (passes(filter, first, last, it->hwnd, it->message)) {
            *out = *it;
            if (remove) {
                q.posted.erase(it);
                note_key(q, *out);
            }
            return true;
        }
    }
    if (q.quit) {
        *out = make(0, WM_QUIT, static_cast<WPARAM>(static_cast<uint16_t>(q.quit_code)), 0);
        if (remove)
            q.quit = false;
        return true;
    }
    const uint64_t now = queue_now();
    Timer *due = nullptr;
    for (Timer &t : q.timers) {
        if (t.due > now || !passes(filter, first, last, t.hwnd, WM_TIMER))
            continue;
        if (due == nullptr || t.due < due->due || (t.due == due->due && t.order < due->order))
            due = &t;
    }
    if (due != nullptr) {
        *out = make(due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
        if (remove)
            due->due = now + due->elapse;
        return true;
    }
    if (passes(0, first, last, 0, WM_PAINT)) {
        if (Window *w = window_needing_paint(&q, filter)) {
            *out = make(w->handle, WM_PAINT, 0, 0);
            return true;
        }
    }
    return false;
}

// Waits until something may have arrived: a post from another thread,
// display input, or the next timer.
void wait(Queue &q) {
    int timeout = -1;
    {
        RegistryLock lock(registry_mutex());
        const uint64_t now = queue_now();
        for (const Timer &t : q.timers) {
            const int left = t.due <= now ? 0 : static_cast<int>(std::min<uint64_t>(t.due - now, 60000));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
    }
    pollfd fds[2];
    int n = 0;
    fds[n++] = pollfd{q.wake_fd, POLLIN, 0};
    const int xfd = display_fd();
    if (xfd >= 0)
        fds[n++] = pollfd{xfd, POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), timeout) > 0 && (fds[0].revents & POLLIN)) {
        uint64_t count;
        [[maybe_unused]] ssize_t r = ::read(q.wake_fd, &count, sizeof count);
    }
}

bool next(MSG *msg, HWND filter, UINT first, UINT last, bool remove, bool block) {
    for (;;) {
        display_pump();
        Queue *q = nullptr;
        {
            RegistryLock lock(registry_mutex());
            q = &queue_current();
            if (take(*q, msg, filter, first, last, remove))
                return true;
        }
        if (!block)
            return false;
        wait(*q);
    }
}

}  // namespace

uint64_t queue_now() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1;
}

Queue &queue_current() {
    auto &all = queues();
    auto &slot = all[std::this_thread::get_id()];
    if (!slot) {
        slot = std::make_unique<Queue>();
        slot->wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    return *slot;
}

void queue_forget_window(Queue &q, HWND hwnd) {
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [hwnd](const MSG &m) { return m.hwnd == hwnd; }),
                   q.posted.end());
    if (q.focus == hwnd)
        q.focus = 0;
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [hwnd](const Timer &t) { return t.hwnd == hwnd; }),
                   q.timers.end());
}

}  // namespace qvp

using namespace qvp;

extern "C" {

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    RegistryLock lock(registry_mutex());
    Queue *q = nullptr;
    if (hwnd == 0) {
        q = &queue_current();
    } else {
        Window *w = window_find(hwnd);
        if (w == nullptr || w->queue == nullptr)
            return FALSE;
        q = w->queue;
    }
    q->posted.push_back(make(hwnd, msg, wParam, lParam));
    wake(*q);
    return TRUE;
}

BOOL GetMessage(MSG *msg, HWND hwnd, UINT first, UINT last) {
    if (msg == nullptr)
        return FALSE;
    next(msg, hwnd, first, last, true, true);
    return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG *msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (msg == nullptr)
        return FALSE;
    return next(msg, hwnd, first, last, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG *msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN)
        return FALSE;
    unsigned ch = (static_cast<uint32_t>(msg->lParam) >> 16) & 0xFFu;
    if (ch == 0) {
        // A key-down without a character of its own: the keys that have one.
        const WPARAM vk = msg->wParam;
        if (vk >= 'A' && vk <= 'Z')
            ch = static_cast<unsigned>(vk - 'A' + 'a');
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK ||
                 vk == VK_TAB || vk == VK_ESCAPE)
            ch = static_cast<unsigned>(vk);
    }
    if (ch == 0)
        return FALSE;
    return PostMessage(msg->hwnd, WM_CHAR, ch, msg->lParam);
}

LRESULT DispatchMessage(const MSG *msg) {
    if (msg == nullptr)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), static_cast<DWORD>(queue_now()));
        return 0;
    }
    if (msg->hwnd == 0)
        return 0;
    if (is_input(msg->message) && !window_takes_input(msg->hwnd))
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int16_t exitCode) {
    RegistryLock lock(registry_mutex());
    Queue &q = queue_current();
    q.quit = true;
    q.quit_code = exitCode;
    wake(q);
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    RegistryLock lock(registry_mutex());
    Queue *q = &queue_current();
    if (hwnd != 0) {
        Window *w = window_find(hwnd);
        if (w == nullptr || w->queue == nullptr)
            return 0;
        q = w->queue;
    } else {
        // A timer without a window gets an identifier of its own.
        UINT fresh = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const Timer &t : q->timers)
                if (t.hwnd == 0 && t.id == fresh) {
                    taken = true;
                    ++fresh;
                }
        }
        id = fresh;
    }
    const uint64_t due = queue_now() + elapse;
    for (Timer &t : q->timers) {
        if (t.hwnd == hwnd && t.id == id) {  // the same timer, started again
            t.elapse = elapse;
            t.proc = proc;
            t.due = due;
            wake(*q);
            return id != 0 ? id : 1;
        }
    }
    q->timers.push_back(Timer{hwnd, id, elapse, proc, due, q->timer_order++});
    wake(*q);
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    RegistryLock lock(registry_mutex());
    Queue *q = &queue_current();
    if (hwnd != 0) {
        Window *w = window_find(hwnd);
        if (w == nullptr || w->queue == nullptr)
            return FALSE;
        q = w->queue;
    }
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end())
        return FALSE;
    q->timers.erase(it);
    return TRUE;
}

DWORD GetTickCount(void) { return static_cast<DWORD>(queue_now()); }

int16_t GetKeyState(int vk) {
    if (vk < 0 || vk > 255)
        return 0;
    RegistryLock lock(registry_mutex());
    return queue_current().key_down[vk] ? static_cast<int16_t>(0x8000) : 0;
}

}  // extern "C"
