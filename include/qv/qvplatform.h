/* qvplatform.h - the platform stand-in (libqvplatform.so).
 *
 * A small stand-in for the kernel, windowing and drawing services of a
 * 16-bit windowing platform, as the qv libraries and their hosts call
 * them: the user profile, a module loader with export tables and
 * resources, message boxes, window classes and windows, device contexts
 * and drawing objects. Handles are 16-bit values; 0 is never a valid
 * handle.
 *
 * The functions prefixed qv_ are this stand-in's own additions: the module
 * registry the libraries use, and the devices (recording, raster,
 * terminal) that drawing goes to.
 */
#ifndef QV_QVPLATFORM_H
#define QV_QVPLATFORM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QVP_API __attribute__((visibility("default")))

/* QV_PREFIXED_NAMES (qv/qvtypes.h): BOOL and BYTE are qv_BOOL and qv_BYTE
 * in this header and after it; the names themselves are left to others. */
#ifdef QV_PREFIXED_NAMES
#pragma push_macro("BOOL")
#pragma push_macro("BYTE")
#undef BOOL
#undef BYTE
#define BOOL qv_BOOL
#define BYTE qv_BYTE
#endif

/* ---- Types ------------------------------------------------------------ */

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT; /* message numbers, flags */
typedef uint16_t ATOM;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF; /* 0x00BBGGRR */
typedef const char *LPCSTR;
typedef char *LPSTR;

typedef uint16_t HANDLE;
typedef uint16_t HINSTANCE;
typedef uint16_t HMODULE;
typedef uint16_t HWND;
typedef uint16_t HDC;
typedef uint16_t HGDIOBJ;
typedef uint16_t HPEN;
typedef uint16_t HBRUSH;
typedef uint16_t HFONT;
typedef uint16_t HCURSOR;
typedef uint16_t HICON;
typedef uint16_t HMENU;
typedef uint16_t HRSRC;
typedef uint16_t HGLOBAL;

typedef void (*FARPROC)(void);
typedef LRESULT (*WNDPROC)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(uint16_t)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p)) < 0x10000u)
#define RGB(r, g, b) ((COLORREF)(((uint32_t)(uint8_t)(r)) | ((uint32_t)(uint8_t)(g) << 8) | ((uint32_t)(uint8_t)(b) << 16)))
#define GetRValue(c) ((uint8_t)(c))
#define GetGValue(c) ((uint8_t)((c) >> 8))
#define GetBValue(c) ((uint8_t)((c) >> 16))
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFFu))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFFu))

typedef struct RECT {
    int16_t left, top, right, bottom;
} RECT;

typedef struct POINT {
    int16_t x, y;
} POINT;

/* ---- Kernel: profile ----------------------------------------------------
 * The user's profile is an INI file: $QV_PROFILE if set, else
 * $XDG_CONFIG_HOME/qv/win.ini, else ~/.config/qv/win.ini. Section and key
 * names match without regard to case. The value (or the default) is cut to
 * size - 1 characters and zero-terminated; the result is its length. */
QVP_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                             LPSTR buffer, int size);
/* Only a regular file is read, at most its first MiB (a line cut there is
 * dropped); anything else named as the profile counts as missing. A
 * relative XDG_CONFIG_HOME or HOME is ignored.
 * Writes the path of the profile file that GetProfileString reads into
 * buffer (cut and zero-terminated); returns 1 if that file can be read, 0
 * if it is absent or unreadable (every value then is its default). */
QVP_API int qv_profile_path(char *buffer, size_t size);
/* The same, and why the file is not read, as the words that follow its
 * path: "not found", "is not a regular file (a FIFO)", "cannot be read:
 * Permission denied", ...; "" when it can be read. */
QVP_API int qv_profile_source(char *path, size_t path_size, char *reason, size_t reason_size);

/* ---- Kernel: start-up services ----------------------------------------- */
#define WF_PMODE 0x0001u
#define WF_CPU286 0x0002u
#define WF_CPU386 0x0004u
#define WF_CPU486 0x0008u
#define WF_ENHANCED 0x0020u
QVP_API DWORD GetWinFlags(void);
/* Sets up a local heap of `size` bytes for a module instance; FALSE if it
 * cannot be made. */
QVP_API BOOL LocalInit(HINSTANCE instance, UINT size);

/* ---- Kernel: modules and the loader -------------------------------------
 * Every qv library carries one descriptor with its export table and its
 * resources, reached through the one symbol qv_module_entry. */
typedef struct qv_export {
    uint16_t ordinal;
    const char *name; /* NULL: exported by ordinal only */
    FARPROC proc;
} qv_export;

typedef struct qv_resource {
    uint16_t type; /* RT_DIALOG, ... */
    uint16_t id;
    const void *data;
    uint32_t size;
} qv_resource;

typedef struct qv_module {
    const char *name; /* module name, "QVDATE" */
    const qv_export *exports;
    uint16_t export_count;
    const qv_resource *resources;
    uint16_t resource_count;
    /* The library's own initialisation, after the common start-up; NULL
     * for none. Returns 1 on success, 0 to fail the load. */
    int (*init)(HINSTANCE instance);
    /* The exit entry. */
    int16_t (*wep)(int16_t reason);
} qv_module;

#define QV_MODULE_ENTRY_SYMBOL "qv_module_entry"
typedef const qv_module *(*qv_module_entry_fn)(void);

/* Called by a library's load-time constructor: runs the common start-up
 * (instance handle, 8192-byte local heap, processor class, load result 1)
 * and then the library's init, once per load. Returns the load result. */
QVP_API int qv_module_attach(const qv_module *module);
/* Called by a library's unload-time destructor: runs WEP if no earlier
 * FreeLibrary did. */
QVP_API void qv_module_detach(const qv_module *module);
/* The instance handle of an attached module; 0 if it is not attached. */
QVP_API HINSTANCE qv_module_instance(const qv_module *module);

/* Module names QVDATE, QVCALC, QVBAR (any case) map to the libraries'
 * shared objects by SONAME. 0 on failure. */
QVP_API HINSTANCE LoadLibrary(LPCSTR moduleName);
/* Why the calling thread's last LoadLibrary returned 0, as one line of
 * text ("'QVDATE.DLL' is not a module name the loader knows ...", "module
 * X: cannot open ...: <reason>", "... has no module entry ...", "module X:
 * its start-up failed ..."); "" when that call succeeded or before any.
 * The text stays valid until the thread's next LoadLibrary. */
QVP_API const char *qv_loader_last_error(void);
/* Adds a module name of the host's own to the loader's map (a shared
 * object name resolved through the normal library search, or a path).
 * Returns 1, or 0 if the name is taken or the arguments are unusable. */
QVP_API int qv_loader_add_module(LPCSTR moduleName, const char *sharedObject);
QVP_API void FreeLibrary(HINSTANCE instance);
QVP_API HMODULE GetModuleHandle(LPCSTR moduleName);
/* `name` is an export name, or an ordinal cast to a pointer (values below
 * 0x10000 are ordinals). NULL if there is no such export. */
QVP_API FARPROC GetProcAddress(HINSTANCE instance, LPCSTR name);

/* ---- Kernel: resources ------------------------------------------------- */
#define RT_DIALOG MAKEINTRESOURCE(5)
QVP_API HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
QVP_API HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
QVP_API const void *LockResource(HGLOBAL memory);
QVP_API DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
QVP_API BOOL FreeResource(HGLOBAL memory);

/* ---- User: message boxes -------------------------------------------------
 * The stand-in writes one line to standard error: the caption (the default
 * caption "Error" when it is NULL), ": ", then the text. */
#define MB_OK 0x0000u
#define MB_ICONHAND 0x0010u
#define MB_SYSTEMMODAL 0x1000u
#define IDOK 1
#define IDCANCEL 2
typedef int (*qv_message_box_handler)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
QVP_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
/* Installs a host's own handler (NULL restores the standard one); returns
 * the previous handler. */
QVP_API qv_message_box_handler qv_set_message_box_handler(qv_message_box_handler handler);

/* ---- User: window classes and windows ---------------------------------- */
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_GLOBALCLASS 0x4000u

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_USER 0x0400

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

#define HTTRANSPARENT (-1)
#define HTCLIENT 1

#define IDC_ARROW MAKEINTRESOURCE(32512)

typedef struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS;

typedef struct CREATESTRUCT {
    void *lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy;
    int16_t cx;
    int16_t y;
    int16_t x;
    int32_t style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT;

typedef struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG;

typedef void (*TIMERPROC)(HWND hwnd, UINT msg, UINT id, DWORD time);

typedef struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT;

QVP_API ATOM RegisterClass(const WNDCLASS *wc);
QVP_API BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
QVP_API BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS *wc);
QVP_API HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

/* The stand-in's windows have no non-client area of their own: the client
 * area is the window's whole size (cx by cy). On a display, a top-level
 * window's frame is the window manager's. */
QVP_API HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style,
                          int16_t x, int16_t y, int16_t cx, int16_t cy,
                          HWND parent, HMENU menu, HINSTANCE instance, void *param);
QVP_API BOOL DestroyWindow(HWND hwnd);
QVP_API BOOL IsWindow(HWND hwnd);
QVP_API BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, BOOL repaint);
QVP_API LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
QVP_API LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
QVP_API WORD GetWindowWord(HWND hwnd, int offset);
QVP_API WORD SetWindowWord(HWND hwnd, int offset, WORD value); /* previous value */
QVP_API LONG GetWindowLong(HWND hwnd, int offset);
QVP_API LONG SetWindowLong(HWND hwnd, int offset, LONG value); /* previous value */
QVP_API BOOL GetClientRect(HWND hwnd, RECT *rect);
QVP_API BOOL InflateRect(RECT *rect, int16_t dx, int16_t dy);
QVP_API BOOL SetRect(RECT *rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
QVP_API HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps);
QVP_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps);
QVP_API HDC GetDC(HWND hwnd);
QVP_API int ReleaseDC(HWND hwnd, HDC hdc);
QVP_API BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase);
/* Takes the rectangle (NULL: everything) out of the update region. The
 * region is kept as its bounding rectangle: a rectangle that does not
 * cover the region along one side's whole length leaves it as it is. */
QVP_API BOOL ValidateRect(HWND hwnd, const RECT *rect);
QVP_API BOOL GetUpdateRect(HWND hwnd, RECT *rect, BOOL erase);
QVP_API BOOL UpdateWindow(HWND hwnd);
QVP_API BOOL ShowWindow(HWND hwnd, int16_t cmd); /* previous visibility */
QVP_API BOOL IsWindowVisible(HWND hwnd);
QVP_API BOOL SetWindowText(HWND hwnd, LPCSTR text);
QVP_API int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t size);
QVP_API HWND GetParent(HWND hwnd);

/* ---- User: the message queue --------------------------------------------
 * One queue per thread that creates windows. GetMessage and PeekMessage
 * take, in this order: posted messages (input from a display arrives as
 * posted messages), WM_QUIT once PostQuitMessage was called, the WM_TIMER
 * of the timer due longest, and last WM_PAINT for a visible window whose
 * update region is not empty (a parent before its children). A
 * key-down's lParam carries the key's character in its scan-code field
 * (bits 16..23, 0 for none); TranslateMessage posts WM_CHAR for it. */
QVP_API BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
QVP_API BOOL GetMessage(MSG *msg, HWND hwnd, UINT first, UINT last); /* FALSE for WM_QUIT */
QVP_API BOOL PeekMessage(MSG *msg, HWND hwnd, UINT first, UINT last, UINT remove);
QVP_API BOOL TranslateMessage(const MSG *msg);
QVP_API LRESULT DispatchMessage(const MSG *msg);
QVP_API void PostQuitMessage(int16_t exitCode);
QVP_API UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc); /* 0 on failure */
QVP_API BOOL KillTimer(HWND hwnd, UINT id);
QVP_API DWORD GetTickCount(void);
/* Negative while the key is down, as the key messages taken so far on this
 * thread's queue tell. */
QVP_API int16_t GetKeyState(int vk);

/* ---- GDI: objects and drawing ------------------------------------------ */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13

#define PS_SOLID 0
#define PS_NULL 5
#define TRANSPARENT 1
#define OPAQUE 2
#define DT_CENTER 0x0001u
#define DT_VCENTER 0x0004u
#define DT_SINGLELINE 0x0020u
#define DT_TOP 0x0000u
#define DT_LEFT 0x0000u
#define DT_RIGHT 0x0002u
#define DT_BOTTOM 0x0008u
#define DT_NOCLIP 0x0100u
#define FW_NORMAL 400
#define FW_BOLD 700
#define LF_FACESIZE 32

typedef struct LOGFONT {
    int16_t lfHeight;
    int16_t lfWidth;
    int16_t lfEscapement;
    int16_t lfOrientation;
    int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT;

typedef struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN;

/* What GetObject gives for a brush. */
#define BS_SOLID 0
#define BS_NULL 1
typedef struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int16_t lbHatch;
} LOGBRUSH;

QVP_API HPEN CreatePen(int16_t style, int16_t width, COLORREF color);
QVP_API HBRUSH CreateSolidBrush(COLORREF color);
QVP_API HFONT CreateFontIndirect(const LOGFONT *lf);
QVP_API HGDIOBJ GetStockObject(int16_t index);
/* Copies up to `size` bytes of the object's description (a LOGPEN,
 * LOGFONT, ...) into buffer; returns the bytes copied, 0 for no object. */
QVP_API int16_t GetObject(HGDIOBJ object, int16_t size, void *buffer);
/* Stock objects are never freed; FALSE for them and for unknown handles. */
QVP_API BOOL DeleteObject(HGDIOBJ object);
QVP_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object); /* previous of its kind */
QVP_API int16_t SaveDC(HDC hdc);
QVP_API BOOL RestoreDC(HDC hdc, int16_t saved);         /* -1: the last saved */
QVP_API int16_t SetBkMode(HDC hdc, int16_t mode);       /* previous mode */
QVP_API COLORREF SetTextColor(HDC hdc, COLORREF color); /* previous colour */
QVP_API BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom);
QVP_API DWORD MoveTo(HDC hdc, int16_t x, int16_t y); /* previous point, x low */
QVP_API BOOL LineTo(HDC hdc, int16_t x, int16_t y);
QVP_API int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT *rect, UINT format);

/* ---- Devices -------------------------------------------------------------
 * Each window's device contexts draw on the devices chosen for it. The
 * recording device keeps every call as a text line; the raster device
 * renders to a 24-bit pixel buffer of the client area's size. */
#define QV_DEVICE_RECORD 0x1u
#define QV_DEVICE_RASTER 0x2u
QVP_API void qv_set_default_devices(unsigned devices); /* windows made later */
QVP_API void qv_window_set_devices(HWND hwnd, unsigned devices);

/* The lines recorded for the window since the last clear, each ended by
 * '\n'; "" if none or no such window. Valid until the next call on the
 * window. */
QVP_API const char *qv_record_text(HWND hwnd);
QVP_API void qv_record_clear(HWND hwnd);

/* The raster: RGB bytes, rows top-down, 3 * width bytes a row. NULL if the
 * window has no raster. */
QVP_API const uint8_t *qv_raster_pixels(HWND hwnd, int *width, int *height);
/* PNG writing: 1 on success; 0 on failure with errno naming the reason.
 * A path that names nothing or a regular file (or a link to one) is
 * replaced whole or not at all: the picture is written to a temporary
 * file in the same folder and renamed over it. Any other path (a device,
 * a FIFO, a terminal) is written straight into. Nothing is ever removed
 * but the temporary. */
QVP_API int qv_raster_write_png(HWND hwnd, const char *path);
QVP_API int qv_write_png(const char *path, const uint8_t *rgb, int width, int height);
/* Writes the picture to an open descriptor (standard output, a pipe), which
 * stays open. */
QVP_API int qv_write_png_fd(int fd, const uint8_t *rgb, int width, int height);

/* ---- Display -------------------------------------------------------------
 * Connects to the X display named by DISPLAY (once; later calls give the
 * first answer). Windows made after a successful call are X windows
 * whose pixels are the raster device's; before it, or when it fails,
 * windows are headless. 0 with a one-line reason on failure. */
QVP_API int qv_display_open(const char **why);
/* The window's X window id, 0 if the window is headless. */
QVP_API uint32_t qv_display_window(HWND hwnd);
/* Reads the window's pixels back from the X server: RGB rows top-down. */
QVP_API int qv_display_read(HWND hwnd, uint8_t *rgb, int width, int height);
/* Returns when the X server has handled every request sent so far. */
QVP_API void qv_display_sync(void);
/* Closes the connection: every window is headless from then on (its X
 * window goes with the connection); qv_display_open connects again. */
QVP_API void qv_display_close(void);

/* Draws RGB pixels on a terminal with 24-bit colour half-block characters,
 * scaled down to the terminal's width (TIOCGWINSZ, else COLUMNS, else 80)
 * by averaging. qv_terminal_redraw draws over the frame drawn last on the
 * same descriptor, if it has the same size, sending only the cells that
 * changed (else it draws as qv_terminal_draw does). 1 when written. */
QVP_API int qv_terminal_draw(int fd, const uint8_t *rgb, int width, int height);
QVP_API int qv_terminal_redraw(int fd, const uint8_t *rgb, int width, int height);

/* ---- User: dialogs, focus and the predefined controls -------------------
 * Dialogs are made from templates in the platform's 16-bit dialog template
 * format (the format of RT_DIALOG resources). The dialog window is of the
 * template's class (the platform's own dialog class when it names none);
 * its controls are its children, in template order, which is also the
 * Tab order. Positions and sizes in the template are dialog units: a
 * horizontal unit is a quarter of the dialog font's average character
 * width, a vertical unit an eighth of its height (MapDialogRect). The
 * font of DS_SETFONT is drawn as DejaVu Sans at the template's point size
 * (96 pixels an inch); without it the dialog uses ANSI_VAR_FONT.
 * WM_COMMAND carries the control's identifier in wParam and, in lParam,
 * the control's handle in the low word and the notification code in the
 * high word. */
#define WS_DISABLED 0x08000000u
#define DS_SYSMODAL 0x0002u
#define DLGWINDOWEXTRA 30

#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_GETDLGCODE 0x0087
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

#define VK_MENU 0x12
#define VK_END 0x23
#define VK_HOME 0x24

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

/* "Button" */
#define BS_PUSHBUTTON 0x00u
#define BS_DEFPUSHBUTTON 0x01u
#define BS_CHECKBOX 0x02u
#define BS_AUTOCHECKBOX 0x03u
#define BS_RADIOBUTTON 0x04u
#define BS_GROUPBOX 0x07u
#define BS_AUTORADIOBUTTON 0x09u
#define BS_TYPEMASK 0x0Fu
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

/* "Static" */
#define SS_LEFT 0x00u
#define SS_CENTER 0x01u
#define SS_RIGHT 0x02u
#define SS_BLACKRECT 0x04u
#define SS_GRAYRECT 0x05u
#define SS_WHITERECT 0x06u
#define SS_BLACKFRAME 0x07u
#define SS_GRAYFRAME 0x08u
#define SS_WHITEFRAME 0x09u
#define SS_TYPEMASK 0x0Fu
#define SS_NOPREFIX 0x80u

/* "Edit" (one line, the text from the left; it scrolls to keep the caret
 * in view) */
#define ES_LEFT 0x00u
#define ES_AUTOHSCROLL 0x80u
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_LIMITTEXT (WM_USER + 21)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300

#define PS_DOT 2

typedef BOOL (*DLGPROC)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Creation. A template from a module is found by an ordinal name
 * (MAKEINTRESOURCE) or read from a loaded RT_DIALOG resource; the whole
 * template is read within the resource's size. A template given by
 * pointer (the Indirect forms) is read within the resource it lies in when
 * it is one, else within qv_create_dialog_bytes' size or, for the plain
 * Indirect forms, 65535 bytes. A template that is damaged, names a class
 * that is not registered, or whose procedure destroys the dialog during
 * WM_INITDIALOG makes the creation fail (0) with every window made for it
 * destroyed. */
QVP_API HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
QVP_API HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
QVP_API HWND CreateDialogIndirect(HINSTANCE instance, const void *dialogTemplate, HWND owner, DLGPROC proc);
QVP_API HWND CreateDialogIndirectParam(HINSTANCE instance, const void *dialogTemplate, HWND owner, DLGPROC proc,
                                       LPARAM param);
/* The same for `size` bytes of template that the caller holds. */
QVP_API HWND qv_create_dialog_bytes(HINSTANCE instance, const void *bytes, size_t size, HWND owner, DLGPROC proc,
                                    LPARAM param);
/* Why the last dialog creation of the calling thread failed, as one line
 * ("control 3: class \"ListBox\" is not registered"); "" after a success. */
QVP_API const char *qv_dialog_error(void);
/* Modal dialogs: the owner is disabled while the dialog's own message loop
 * runs; the result is EndDialog's value, -1 when the dialog cannot be
 * made. */
QVP_API int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
QVP_API int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
QVP_API int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc);
QVP_API int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc,
                                   LPARAM param);
/* Ends a dialog: a modal one's loop returns `result`; a modeless one is
 * hidden (DestroyWindow is its owner's). */
QVP_API BOOL EndDialog(HWND dialog, int result);
QVP_API LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

/* Controls of a dialog. */
QVP_API HWND GetDlgItem(HWND dialog, int id);
QVP_API int GetDlgCtrlID(HWND control);
QVP_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
QVP_API BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
QVP_API int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
QVP_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
/* The control's text read as a decimal (leading and trailing blanks
 * allowed); *translated (if given) is FALSE and the result 0 when it is
 * not one or does not fit 16 bits. */
QVP_API UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned);
QVP_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
QVP_API UINT IsDlgButtonChecked(HWND dialog, int id);
/* Dialog units to pixels through the dialog's font. */
QVP_API BOOL MapDialogRect(HWND dialog, RECT *rect);
/* The base units of the system font (ANSI_VAR_FONT): width in the low
 * word, height in the high word. */
QVP_API LONG GetDialogBaseUnits(void);
/* Keyboard handling of a dialog: Tab and Shift+Tab over WS_TABSTOP
 * controls, arrows within a WS_GROUP, Enter for the default button, Esc
 * for IDCANCEL, Alt+letter (or the letter alone, outside an edit control)
 * for an & mnemonic. TRUE if the message was the dialog's. */
QVP_API BOOL IsDialogMessage(HWND dialog, MSG *msg);
QVP_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
QVP_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

/* Focus (per thread) and input. */
QVP_API HWND SetFocus(HWND hwnd); /* the previous focus */
QVP_API HWND GetFocus(void);
QVP_API BOOL EnableWindow(HWND hwnd, BOOL enable); /* TRUE if it was disabled */
QVP_API BOOL IsWindowEnabled(HWND hwnd);
QVP_API int GetClassName(HWND hwnd, LPSTR buffer, int size);
/* Text measure with the context's font: width in the low word, height in
 * the high word. */
QVP_API DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count);
QVP_API BOOL FillRect(HDC hdc, const RECT *rect, HBRUSH brush);

/* The picture of a window with its shown children drawn over it at their
 * places (the way a display shows them): `width` by `height` RGB bytes,
 * rows top-down. 1 when the window has a raster. */
QVP_API int qv_window_picture(HWND hwnd, uint8_t *rgb, int width, int height);

#ifdef QV_PREFIXED_NAMES
#undef BOOL
#undef BYTE
#pragma pop_macro("BOOL")
#pragma pop_macro("BYTE")
#endif

#ifdef __cplusplus
}
#endif

#endif
