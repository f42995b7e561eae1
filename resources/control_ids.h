/* Control ids of the "Function Call Tree" dialog (template USERDLG), shared by
   the resource script and the browser logic. Plain defines, no <windows.h>:
   the resource compiler and the portable code both include this file. */
#ifndef CALLTREE_CONTROL_IDS_H
#define CALLTREE_CONTROL_IDS_H

#define IDC_CLOSE_FILE 1  /* IDOK: Enter on the default button is Open File */
#define IDC_EXIT 2        /* IDCANCEL: Escape and the close box act as Exit */
#define IDC_FUNCTIONS 110 /* list box: the functions of the report */
#define IDC_FUNCTIONS_GROUP 111
#define IDC_FUNCTIONS_HEADER 112 /* header over IDC_FUNCTIONS, made at run time */
#define IDC_CHILDREN 120         /* list box: callees of the chosen function */
#define IDC_CHILDREN_GROUP 121
#define IDC_CHILDREN_HEADER 122 /* header over IDC_CHILDREN, made at run time */
#define IDC_PARENTS 130         /* list box: callers of the chosen function */
#define IDC_PARENTS_GROUP 131
#define IDC_PARENTS_HEADER 132 /* header over IDC_PARENTS, made at run time */
#define IDC_FUNCTION_PANEL 201 /* group box around IDC_FUNCTION_TEXT */
#define IDC_ARC_PANEL 202      /* group box around IDC_ARC_TEXT */
#define IDC_FUNCTION_TEXT 301
#define IDC_ARC_TEXT 302
#define IDC_OPEN_FILE 401
#define IDC_RUN 402

/* The find box (template FINDDLG); its buttons are IDOK and IDCANCEL. */
#define IDC_FIND_LABEL 501
#define IDC_FIND_TEXT 502   /* edit: part of a name */
#define IDC_FIND_LIST 503   /* list box: the functions whose name holds it */
#define IDC_FIND_STATUS 504 /* how many match */
#define IDC_FIND_CHOOSE 1   /* IDOK: Enter chooses */
#define IDC_FIND_CANCEL 2   /* IDCANCEL: Escape closes the box */

/* The right-click menu of the three lists (list_menu.h). The call-tree
   commands are the ones that Ctrl+D and Ctrl+U send. */
#define IDM_FOLLOW 601
#define IDM_CALL_TREE_FROM 602
#define IDM_CALLERS_OF 603
#define IDM_COPY_NAME 604
#define IDM_FIND 605
#define IDM_SHORT_NAMES 606
#define IDM_KEYS 607

#endif
