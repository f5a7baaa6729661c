# The Video Poker sheet, hit map, cursor and icon, laid out from VP/table/TableLayout.h.
casino_add_module_art(NAME vp
    MAIN vp/SheetMain.cpp
    SOURCES vp/HitMap.cpp vp/SheetPainter.cpp vp/CabinetPainter.cpp vp/BoardPainter.cpp
    OUTPUTS games/VP/res/Data.bmp games/VP/res/BtnData.bmp games/VP/res/Cursor106.png
            games/VP/res/Cursor106.hot games/VP/res/Icon135.png
    PREVIEW VpData-preview.png
    COMMENT "Painting the Video Poker sheet, hit map, cursor and icon")
