# Black Jack's sheet, hit map, cursor and icon, laid out from bj/table/TableLayout.h.
casino_add_module_art(NAME bj
    MAIN bj/SheetMain.cpp
    SOURCES bj/HitMap.cpp bj/SheetPainter.cpp bj/TablePainter.cpp
    OUTPUTS games/BJ/res/Data.bmp games/BJ/res/BtnData.bmp games/BJ/res/Cursor106.png
            games/BJ/res/Cursor106.hot games/BJ/res/Icon133.png
    PREVIEW Data-preview.png
    COMMENT "Painting the Black Jack sheet, hit map, cursor and icon")
