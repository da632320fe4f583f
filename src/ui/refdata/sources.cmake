target_sources(rovanex_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/refmanagerform.h ${CMAKE_CURRENT_LIST_DIR}/refmanagerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/refeditform.h ${CMAKE_CURRENT_LIST_DIR}/refeditform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ttimetableform.h ${CMAKE_CURRENT_LIST_DIR}/ttimetableform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ttimetableeditform.h ${CMAKE_CURRENT_LIST_DIR}/ttimetableeditform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tworkermanagerform.h ${CMAKE_CURRENT_LIST_DIR}/tworkermanagerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tworkereditform.h ${CMAKE_CURRENT_LIST_DIR}/tworkereditform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tdrivereditform.h ${CMAKE_CURRENT_LIST_DIR}/tdrivereditform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ttcmanagerform.h ${CMAKE_CURRENT_LIST_DIR}/ttcmanagerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seatlayouteditor.h ${CMAKE_CURRENT_LIST_DIR}/seatlayouteditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tautotypeeditform.h ${CMAKE_CURRENT_LIST_DIR}/tautotypeeditform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tsellplacemanagerform.h ${CMAKE_CURRENT_LIST_DIR}/tsellplacemanagerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclientmanagerform.h ${CMAKE_CURRENT_LIST_DIR}/tclientmanagerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tclienteditform.h ${CMAKE_CURRENT_LIST_DIR}/tclienteditform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texpensesmanagerform.h ${CMAKE_CURRENT_LIST_DIR}/texpensesmanagerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texpenseeditform.h ${CMAKE_CURRENT_LIST_DIR}/texpenseeditform.cpp
)
