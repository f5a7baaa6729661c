# Caribbean Stud's sheet, hit map, cursor and icon, laid out from cs/table/TableLayout.h.
casino_add_module_art(NAME cs
    MAIN cs/SheetMain.cpp
    SOURCES cs/SheetPainter.cpp cs/TablePainter.cpp
    OUTPUTS games/CS/res/Data.bmp games/CS/res/BtnData.bmp games/CS/res/Cursor106.png
            games/CS/res/Cursor106.hot games/CS/res/Icon133.png
    PREVIEW CsData-preview.png
    COMMENT "Painting the Caribbean Stud sheet, hit map, cursor and icon")
