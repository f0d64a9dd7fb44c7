/*
 * Declares the model behind the home page, which QML reads through properties that share one
 * change signal. The getters return values stored by the last recompute, so reading them is cheap,
 * and a single signal makes all bindings read again. The controllers are watched but not owned,
 * while the clock and the ticker belong to the model and can be supplied from outside.
 */
#pragma once

#include "shell/nav/home_logic.h"
#include "shell/nav/ticker.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace zv {

class SessionController;
class OisController;
class GpaStore;
class MessagingController;

// The home dashboard's texts over the session, portal, GPA and chat
// controllers, and its announcement refresh: once after the first frame,
// then every minute while the page exists.
class HomeModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantList announcements READ announcements NOTIFY changed)
    Q_PROPERTY(bool showSignInPrompt READ showSignInPrompt NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    static constexpr int kRefreshMs = 60000;
    static constexpr int kShownAnnouncements = 5;

    // Borrowed pointers, each of which may be null; its part of the page then keeps the default
    // values.
    struct Sources {
        SessionController* session = nullptr;
        OisController* ois = nullptr;
        GpaStore* gpa = nullptr;
        MessagingController* chat = nullptr;
    };

    explicit HomeModel(QObject* parent = nullptr);
    // The clock must be callable, since it is used during construction, and the ticker must not be
    // null, since the getter and the destructor use it unchecked.
    HomeModel(Sources sources, std::function<QDateTime()> clock, std::unique_ptr<Ticker> ticker,
              QObject* parent = nullptr);
    ~HomeModel() override;

    // Required by the interface; the work waits for componentComplete().
    void classBegin() override {}
    void componentComplete() override;

    QString dateLine() const { return m_dateLine; }
    QString greeting() const { return m_greeting; }
    QVariantList cards() const { return m_cards; }
    QVariantList announcements() const { return m_announcements; }
    bool showSignInPrompt() const { return m_showSignInPrompt; }
    // Tells whether the repeating timer runs, not whether a reload is under way at the moment.
    bool refreshing() const { return m_ticker->active(); }
    // The same cards in the same order as the QML list, but typed for C++ callers.
    const QList<SummaryCardData>& cardData() const { return m_cardData; }

    // Called by the page after its first frame: one reload now, then the timer.
    Q_INVOKABLE void firstFrameShown();
    // Reloads the announcements without waiting.
    Q_INVOKABLE void refreshAnnouncements();

Q_SIGNALS:
    void changed();

private:
    void attach(Sources sources);
    void recompute();

    // These pointers turn null by themselves when a controller is destroyed, so the null checks
    // also hold after start-up.
    QPointer<SessionController> m_session;
    QPointer<OisController> m_ois;
    QPointer<GpaStore> m_gpa;
    QPointer<MessagingController> m_chat;
    std::function<QDateTime()> m_clock;
    std::unique_ptr<Ticker> m_ticker;
    bool m_started = false;

    QString m_dateLine;
    QString m_greeting;
    QList<SummaryCardData> m_cardData;
    QVariantList m_cards;
    QVariantList m_announcements;
    // True fits the state before the first computation, with no announcements and nobody signed
    // in.
    bool m_showSignInPrompt = true;
};

} // namespace zv
