#include "lobby/app/LobbyStyle.h"

namespace lobby {

QString LobbyStyleSheet() {
    return QStringLiteral(R"(
QMainWindow, QWidget#lobby {
    background: qradialgradient(cx:0.5, cy:0.35, radius:0.9, fx:0.5, fy:0.3,
                                stop:0 #1d6b3a, stop:1 #0b3a1d);
}
QLabel { color: #f3ead2; }
QLabel#heading { color: #e8c15a; font-size: 34px; font-weight: bold; letter-spacing: 3px; }
QLabel#player { color: #d9e8dc; font-size: 16px; }
QLabel#balance { color: #ffd966; font-size: 46px; font-weight: bold; }
QLabel#balanceCaption { color: #b9d3bf; font-size: 13px; }
QLabel#offline {
    color: #0b3a1d; background: #e8c15a; border-radius: 11px;
    padding: 4px 14px; font-size: 13px; font-weight: bold;
}
QFrame#card {
    background: rgba(0, 0, 0, 70); border: 1px solid #2f8a52; border-radius: 14px;
}
QFrame#card[installed="false"] { border: 1px solid #2a4d36; }
QLabel#gameTitle { color: #f3ead2; font-size: 18px; font-weight: bold; }
QLabel#gameTitle[installed="false"] { color: #7f9b87; }
QLabel#blurb { color: #b9d3bf; font-size: 12px; }
QLabel#blurb[installed="false"] { color: #6d8875; }
QPushButton {
    color: #0b3a1d; background: #e8c15a; border: none; border-radius: 8px;
    padding: 8px 18px; font-size: 14px; font-weight: bold;
}
QPushButton:hover { background: #f5d47a; }
QPushButton:pressed { background: #c9a23f; }
QPushButton:disabled { color: #7f9b87; background: #21492f; }
QPushButton#reset {
    color: #f3ead2; background: transparent; border: 1px solid #b9d3bf; font-weight: normal;
}
QPushButton#reset:hover { background: rgba(255, 255, 255, 30); }
QLabel#news { color: #f3ead2; font-size: 13px; padding: 6px 10px; border-radius: 6px; }
QLabel#news[problem="true"] { background: #7a1f1f; }
QLabel#news[problem="false"] { background: rgba(0, 0, 0, 60); }
)");
}

}  // namespace lobby
