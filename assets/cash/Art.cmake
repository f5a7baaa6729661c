# The Cashier's screen, dialog background, card types' pictures, cursor and icon, laid out
# from Cash/screen/ScreenLayout.h.
casino_add_module_art(NAME cash
    MAIN cash/ArtMain.cpp
    SOURCES cash/DialogPainter.cpp cash/PicturesPainter.cpp cash/Preview.cpp
            cash/ScreenPainter.cpp cash/SheetPainter.cpp
    OUTPUTS games/Cash/res/Data.bmp games/Cash/res/BGround.bmp
            games/Cash/res/Bitmap145.bmp games/Cash/res/Bitmap146.bmp
            games/Cash/res/Bitmap147.bmp games/Cash/res/Bitmap149.bmp
            games/Cash/res/Cursor131.png games/Cash/res/Cursor131.hot
            games/Cash/res/Icon101.png
    PREVIEW CashScreen-preview.png
    COMMENT "Painting the Cashier's screen, dialog background, card types, cursor and icon")
