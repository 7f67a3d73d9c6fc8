-- The national NFS-e that retidos importar has read, by access key: what became of each, so that
-- importing a note again changes nothing, a substituted or cancelled note never comes back, and a
-- cancellation that arrives before its note is kept. Valid on SQLite and on PostgreSQL.
--
-- A note that became a posting has one row per company and movement (1 entry, 2 exit) with the
-- posting's key; a key that was cancelled or substituted before any of its postings was written
-- has a row of company 0 and movement 0. SITUACAO is "importada", "substituida" or "cancelada";
-- CHAVELCTOFIS is NULL once the posting has been removed. NUMERONF and CODIGOPESSOA are the
-- document number and the person the posting was written with: a substitution or a cancellation
-- removes the posting under CHAVELCTOFIS only while it still holds them.
create table NFSEIMPORTADA (
  CHAVEACESSO VARCHAR(50) NOT NULL,
  CODIGOEMPRESA INTEGER NOT NULL,
  MOVIMENTO INTEGER NOT NULL,
  CHAVELCTOFIS INTEGER,
  SITUACAO VARCHAR(12) NOT NULL,
  HASHARQUIVO CHAR(64),
  DATAIMPORTACAO TIMESTAMP,
  NUMERONF BIGINT,
  CODIGOPESSOA INTEGER,
  primary key (CHAVEACESSO, CODIGOEMPRESA, MOVIMENTO)
);
