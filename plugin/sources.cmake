# Sources of the plug-in. Everything but the exports is an object library, so that the tests can
# link the report object itself.
add_library(relacao_impostos_retidos_objetos OBJECT
  ${PROJECT_SOURCE_DIR}/report/impostos.cpp
  ${PROJECT_SOURCE_DIR}/report/relacao_imposto_retido.cpp
  ${PROJECT_SOURCE_DIR}/params/parametros.cpp
  ${PROJECT_SOURCE_DIR}/params/tela_parametros.cpp
  ${PROJECT_SOURCE_DIR}/data/estabelecimentos.cpp
  ${PROJECT_SOURCE_DIR}/data/indices_movimento.cpp
  ${PROJECT_SOURCE_DIR}/data/movimento.cpp
  ${PROJECT_SOURCE_DIR}/data/sql_movimento.cpp
  ${PROJECT_SOURCE_DIR}/data/totalizador.cpp
  ${PROJECT_SOURCE_DIR}/production/etiquetas.cpp
  ${PROJECT_SOURCE_DIR}/production/formatos.cpp
  ${PROJECT_SOURCE_DIR}/production/impressao.cpp
  ${PROJECT_SOURCE_DIR}/production/modelo_documento.cpp
  ${PROJECT_SOURCE_DIR}/production/modelo_imposto.cpp
  ${PROJECT_SOURCE_DIR}/production/movimento.cpp
  ${PROJECT_SOURCE_DIR}/production/totais.cpp)
target_link_libraries(relacao_impostos_retidos_objetos PUBLIC host)
retidos_warnings(relacao_impostos_retidos_objetos)

target_sources(relacao_impostos_retidos PRIVATE ${PROJECT_SOURCE_DIR}/plugin/exports.cpp)
target_link_libraries(relacao_impostos_retidos PRIVATE relacao_impostos_retidos_objetos)
